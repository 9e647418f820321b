// The printed page of a lesson, a handout: the program's title, the conditions of the model, the
// date, the plot painted at the page's own resolution with each flight's number beside its
// curve, and the flights table with a swatch of each flight's colour beside its number. Composed
// here once for every output: the desktop's printer paints it, and the browser prints what it
// paints. The numbers on the curves and in the table tell the flights apart without colour.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

#include "model/FlightHistory.h"
#include "plot/PaintedPlot.h"

class QPainter;

// What the page shows, handed over whole: texts as the reader reads them, the table as cells.
struct LessonPage {
  QString Title;                             // the program's name
  QString Conditions;                        // g and the absence of air resistance
  QString Date;                              // the day it was printed, dd.MM.yyyy
  std::array<QString, 7> Header;             // the table's column heads
  std::vector<std::array<QString, 7>> Rows;  // one per stored flight, in order
  std::vector<QColor> Swatches;              // each row's flight colour, as its dots are painted
  FlightHistory Flights;                     // the history the plot is painted from
  ShownPlot Plot;                            // what the window's plot shows
};

// The page for the stored flights of `history`, with the plot as the window shows it and numbers
// in the window's number form (decimal separator `separator`).
LessonPage ComposeLessonPage(const FlightHistory& history, const ShownPlot& plot,
                             const QString& date, char16_t separator);

// A text as the page places it, for an output that lays a text layer over a picture of the page
// (the browser's print view): its box on the device, its face's height, and its colour.
struct PageText {
  QRectF Box;  // [device px]
  QString Text;
  qreal PixelSize;  // [device px]
  bool Bold;
  QColor Colour;
};

// The page laid out in `area` (device pixels of the painter's device, whose resolution sets the
// sizes in millimetres and points): the title and conditions on top, the date at the right, the
// plot across the width (at most half the height, its proportions kept), the table under it in
// the largest face up to 10 pt that lets it fit, in one to four blocks side by side. Every text
// it writes is added to `texts` where given.
void PaintLessonPage(QPainter& painter, const QRectF& area, const LessonPage& page,
                     std::vector<PageText>* texts = nullptr);
