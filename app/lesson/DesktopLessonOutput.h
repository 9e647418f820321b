// The desktop's lesson output: Qt's clipboard, the file dialog and the system's print dialog
// (Qt Print Support). Not built for the browser, which has its own. The two questions it asks
// the user (where to save, which printer) are replaceable, so that tests can answer them with a
// real file without a dialog. Every file, a printed PDF included, is written whole or not at
// all (WholeFile): a failure keeps the old file and says why in Russian.
#pragma once

#include <functional>

#include "app/lesson/LessonOutput.h"

class QPrinter;

class DesktopLessonOutput : public LessonOutput {
 public:
  DesktopLessonOutput();

  void CopyText(const QString& text) override;
  void CopyImage(const QImage& image) override;
  bool SaveFile(QWidget* window, const QString& suggestedName, const QString& filter,
                const QByteArray& content) override;
  bool Print(QWidget* window, const LessonPage& page) override;

  // The file to write, or an empty name where the user cancelled: the file dialog, opened in
  // the user's documents folder with the suggested name.
  std::function<QString(QWidget* window, const QString& suggestedName, const QString& filter)>
      AskFileName;
  // Sets up the printer, or returns false where the user cancelled: the print dialog.
  std::function<bool(QWidget* window, QPrinter& printer)> AskPrinter;
};

// The program's desktop output: ProgramLessonOutput, and so CurrentLessonOutput unless another
// is installed.
DesktopLessonOutput& DesktopOutput();
