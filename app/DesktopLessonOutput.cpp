#include "app/DesktopLessonOutput.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#include "platform/shell/MessageBox.h"

namespace {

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

// Which columns hold numbers and are aligned to the right: all but the colour's name.
bool IsNumberColumn(int column) {
  return column != 1;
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
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    ShowMessageBox(QStringLiteral("Не удалось сохранить файл «%1»: %2.")
                       .arg(QDir::toNativeSeparators(name), file.errorString()));
    return false;
  }
  return true;
}

bool DesktopLessonOutput::Print(QWidget* window, const QImage& plot, const QStringList& tableLines,
                                const QString& date) {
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
  const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
  PaintLessonPage(painter, QRectF(QPointF(0, 0), paint.size()), plot, tableLines, date);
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

void PaintLessonPage(QPainter& painter, const QRectF& area, const QImage& plot,
                     const QStringList& tableLines, const QString& date) {
  painter.save();
  // The plot across the width; its pixels are scaled without smoothing, so that its 1 px lines
  // and its text stay sharp-edged, and kept lossless (a PDF would otherwise get them as JPEG,
  // with its rings round every line): a PDF holds the very 800 × 450 pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  const qreal plotHeight = area.width() * plot.height() / std::max(1, plot.width());
  const QRectF plotArea(area.left(), area.top(), area.width(), plotHeight);
  painter.drawImage(plotArea, plot);
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(plotArea);

  std::vector<QStringList> rows;
  std::size_t columns = 0;
  for (const QString& line : tableLines) {
    rows.push_back(line.split(u'\t'));
    columns = std::max<std::size_t>(columns, rows.back().size());
  }

  // A face whose lines (the table's, a gap, the date) fit under the plot and whose columns fit
  // across: 10 pt where they do, smaller where there are many rows.
  const qreal point = painter.device()->logicalDpiY() / 72.0;  // [px/pt]
  const qreal below = area.bottom() - plotArea.bottom();
  const qreal lineCount = static_cast<qreal>(rows.size()) + 3;
  QFont font = QGuiApplication::font();
  font.setPixelSize(
      std::max(1, static_cast<int>(std::min(10 * point, below / (lineCount * 1.25)))));
  QFont bold = font;
  bold.setBold(true);
  auto columnWidths = [&](const QFont& regular, const QFont& heading) {
    std::vector<qreal> widths(columns, 0);
    const QFontMetricsF metrics(regular), headingMetrics(heading);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (qsizetype c = 0; c < rows[r].size(); ++c) {
        const auto& m = r == 0 ? headingMetrics : metrics;
        widths[c] = std::max(widths[c], m.horizontalAdvance(rows[r][c]));
      }
    }
    return widths;
  };
  std::vector<qreal> widths = columnWidths(font, bold);
  const qreal gap = QFontMetricsF(font).horizontalAdvance(QStringLiteral("  "));
  qreal total = gap * static_cast<qreal>(columns > 0 ? columns - 1 : 0);
  for (const qreal w : widths) {
    total += w;
  }
  if (total > area.width()) {
    const qreal shrink = area.width() / total;
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * shrink)));
    bold.setPixelSize(font.pixelSize());
    widths = columnWidths(font, bold);
  }
  const QFontMetricsF metrics(font);
  const qreal lineHeight = metrics.height() * 1.25;
  const qreal columnGap = metrics.horizontalAdvance(QStringLiteral("  "));

  qreal y = plotArea.bottom() + lineHeight;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    painter.setFont(r == 0 ? bold : font);
    qreal x = area.left();
    for (qsizetype c = 0; c < rows[r].size(); ++c) {
      const QRectF cell(x, y, widths[c], lineHeight);
      const Qt::Alignment align =
          (r > 0 && IsNumberColumn(static_cast<int>(c)) ? Qt::AlignRight : Qt::AlignLeft) |
          Qt::AlignVCenter;
      painter.drawText(cell, align, rows[r][c]);
      x += widths[c] + columnGap;
    }
    if (r == 0) {
      painter.drawLine(QPointF(area.left(), y + lineHeight),
                       QPointF(x - columnGap, y + lineHeight));
    }
    y += lineHeight;
  }
  painter.setFont(font);
  painter.drawText(QRectF(area.left(), y + lineHeight, area.width(), lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, date);
  painter.restore();
}
