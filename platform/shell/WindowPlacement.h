// Where top-level windows open, placed by their outer frame, title bar included, as the user sees
// it. The frame margins come from the window system once it has framed the window; until then
// (and always, where no window manager draws a frame) they are taken as none, and the window is
// placed at once and once more when the margins become known.
// The main window opens at the layout's place and size wherever that fits the screen's available
// area; moved left and up just enough to be whole on screen where it does not; at the available
// area's top-left corner where even its size cannot fit.
#pragma once

#include <functional>

class QByteArray;
class QMargins;
class QRect;
class QWidget;

// `outerFor` gives the outer frame rectangle for the frame margins; the window takes its
// position and, less the margins, its client size from it.
void PlaceByFrame(QWidget& window, std::function<QRect(const QMargins&)> outerFor);

// The outer frame rectangle for the wanted one on a screen with the given available area.
QRect FittedOuterGeometry(const QRect& wanted, const QRect& available);
// Whether a QT_SCALE_FACTOR value is one Qt can scale by: a finite number above 0 (0 would have
// Qt divide by it, and a negative one turn the window inside out).
bool UsableScaleFactor(const QByteArray& value);
// Removes an unusable QT_SCALE_FACTOR from the environment, so that Qt scales by 1. Run before
// main, so before the application object reads it.
void DropUnusableScaleFactor();

// Places the window by the wanted outer geometry, fitted to the available area of the screen
// that holds its top-left corner (the primary screen where none does). Where QT_SCALE_FACTOR
// makes even the window's size too large for that area, the program is started again, once,
// at the largest factor (in thousandths) at which it fits.
void PlaceOuterGeometry(QWidget& window, const QRect& outer);
