// The seam where a lesson's results leave the program: the clipboard, a file the user chooses,
// a printed page. The desktop and the browser differ only here; tests install their own to
// record what would have left. It knows nothing of flights: it gets finished text and images,
// and the printed page composed (app/lesson/LessonPage.h), which it only paints.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

struct LessonPage;
class QWidget;

class LessonOutput {
 public:
  virtual ~LessonOutput() = default;

  // Puts the text on the clipboard.
  virtual void CopyText(const QString& text) = 0;
  // Puts the image on the clipboard.
  virtual void CopyImage(const QImage& image) = 0;
  // Asks where to put the content (the file dialog; the browser's download), offering
  // suggestedName and the filter (a file dialog's filter, e.g. "CSV (*.csv)"), and writes it.
  // False when the user cancelled or writing failed (a failure is reported to the user by the
  // output itself, never passed over silently).
  virtual bool SaveFile(QWidget* window, const QString& suggestedName, const QString& filter,
                        const QByteArray& content) = 0;
  // One page, as PaintLessonPage lays it out. False when cancelled, failed (reported to the
  // user), or not offered where the program runs.
  virtual bool Print(QWidget* window, const LessonPage& page) = 0;
};

// The output in use: the desktop's (or the browser's, where the program runs in one) unless
// another was installed.
LessonOutput& CurrentLessonOutput();
// Installs an output; nullptr goes back to the program's own. The caller keeps ownership.
void UseLessonOutput(LessonOutput* output);
// The program's own output: the desktop's where the build has one (DesktopLessonOutput.cpp);
// elsewhere (the browser, until its start installs its own) one through which nothing leaves.
LessonOutput& ProgramLessonOutput();
