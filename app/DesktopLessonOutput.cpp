/*
 * Carries a lesson's text, pictures, files and printed page out to the desktop through the
 * clipboard, a save dialog and a printer. SaveFile and Print first ask the user through the
 * callables set in the constructor, then do the work, and show a message box if it fails. Both
 * return false for a cancelled dialog as well as for a failure, so only the message tells the two
 * apart.
 */
#include "app/DesktopLessonOutput.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/LessonPage.h"
#include "platform/shell/MessageBox.h"

namespace {

// A cancelled dialog gives an empty name, which SaveFile takes as a quiet refusal.
QString AskFileNameInDialog(QWidget* window, const QString& suggestedName, const QString& filter) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileDialog::getSaveFileName(window, QStringLiteral("Сохранить"),
                                      QDir(folder).filePath(suggestedName), filter);
}

bool AskPrinterInDialog(QWidget* window, QPrinter& printer) {
  QPrintDialog dialog(&printer, window);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

DesktopLessonOutput::DesktopLessonOutput()
    : AskFileName(AskFileNameInDialog), AskPrinter(AskPrinterInDialog) {}

void DesktopLessonOutput::CopyText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

void DesktopLessonOutput::CopyImage(const QImage& image) {
  QGuiApplication::clipboard()->setImage(image);
}

bool DesktopLessonOutput::SaveFile(QWidget* window, const QString& suggestedName,
                                   const QString& filter, const QByteArray& content) {
  const QString name = AskFileName(window, suggestedName, filter);
  if (name.isEmpty()) {
    return false;
  }
  // Written beside the target and renamed over it, so that a failure leaves no half file.
  QSaveFile file(name);
  // The order matters: commit runs only after every byte was accepted, since a short write or -1
  // differs from the content's size. Without a commit the target keeps its old content.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    ShowMessageBox(QStringLiteral("Не удалось сохранить файл «%1»: %2.")
                       .arg(QDir::toNativeSeparators(name), file.errorString()));
    return false;
  }
  return true;
}

bool DesktopLessonOutput::Print(QWidget* window, const LessonPage& page) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Полёт тела"));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  if (!AskPrinter(window, printer)) {
    return false;
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    ShowMessageBox(QStringLiteral("Не удалось начать печать."));
    return false;
  }
  // Only the size is used: the painter's origin already lies inside the margins, so keeping the
  // rectangle's offset would apply them twice, at 1200 dpi about 709 extra pixels for 15 mm.
  const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
  PaintLessonPage(painter, QRectF(QPointF(0, 0), paint.size()), page);
  if (!painter.end()) {
    ShowMessageBox(QStringLiteral("Не удалось завершить печать."));
    return false;
  }
  return true;
}

DesktopLessonOutput& DesktopOutput() {
  static DesktopLessonOutput output;
  return output;
}

LessonOutput& ProgramLessonOutput() {
  return DesktopOutput();
}
