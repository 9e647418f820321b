#include "app/lesson/DesktopLessonOutput.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/lesson/DesktopDialogs.h"
#include "app/lesson/LessonPage.h"
#include "platform/shell/MessageBox.h"
#include "platform/shell/WholeFile.h"

namespace {

QString AskFileNameInDialog(QWidget* window, const QString& suggestedName, const QString& filter) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return AskSaveFileName(window, QStringLiteral("Сохранить"), QDir(folder).filePath(suggestedName),
                         filter);
}

// Whether the printer prints into a PDF file (the print dialog's «Print to file»), which is then
// composed in memory and written whole or not at all: Qt's own PDF printer truncates the file
// first and passes over every failed write.
bool PrintsIntoFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

}  // namespace

DesktopLessonOutput::DesktopLessonOutput()
    : AskFileName(AskFileNameInDialog), AskPrinter(AskPrinterSetup) {}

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
  // Written beside the target, checked to the disk, and only then renamed over it: a failure
  // leaves the old file as it was, and no half file.
  const QString failure = WriteWholeFile(name, content);
  if (!failure.isEmpty()) {
    ShowMessageBox(QStringLiteral("Не удалось сохранить файл «%1»: %2.")
                       .arg(QDir::toNativeSeparators(name), failure));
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
  const bool intoFile = PrintsIntoFile(printer);
  const QString fileName = printer.outputFileName();
  // Into a file: the same page in the same layout, as a PDF in memory.
  QByteArray pdf;
  QBuffer pdfBuffer(&pdf);
  std::optional<QPdfWriter> pdfWriter;
  if (intoFile) {
    pdfBuffer.open(QIODevice::WriteOnly);
    pdfWriter.emplace(&pdfBuffer);
    pdfWriter->setPdfVersion(printer.pdfVersion());
    pdfWriter->setResolution(printer.resolution());
    pdfWriter->setPageLayout(printer.pageLayout());
    pdfWriter->setTitle(printer.docName());
    pdfWriter->setCreator(printer.creator());
  }
  QPaintDevice& device = intoFile ? static_cast<QPaintDevice&>(*pdfWriter) : printer;
  QPainter painter;
  if (!painter.begin(&device)) {
    ShowMessageBox(QStringLiteral("Не удалось начать печать."));
    return false;
  }
  const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
  PaintLessonPage(painter, QRectF(QPointF(0, 0), paint.size()), page);
  if (!painter.end()) {
    ShowMessageBox(QStringLiteral("Не удалось завершить печать."));
    return false;
  }
  if (intoFile) {
    pdfWriter.reset();
    const QString failure = WriteWholeFile(fileName, pdf);
    if (!failure.isEmpty()) {
      ShowMessageBox(QStringLiteral("Не удалось напечатать в файл «%1»: %2.")
                         .arg(QDir::toNativeSeparators(fileName), failure));
      return false;
    }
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
