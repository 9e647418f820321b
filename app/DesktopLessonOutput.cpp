#include "app/DesktopLessonOutput.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/DesktopDialogs.h"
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

// Which columns hold numbers and are aligned to the right: all but the colour's name.
bool IsNumberColumn(int column) {
  return column != 1;
}

QList<QStringList> SplitRows(const QStringList& tableLines) {
  QList<QStringList> rows;
  for (const QString& line : tableLines) {
    rows.push_back(line.split(u'\t'));
  }
  return rows;
}

// How the table lies under the plot: its face, and the rows split into blocks side by side
// (each under its own header line) where that gives a larger face than one long column.
struct TableLayout {
  QFont Font;
  qreal LineHeight = 0;       // [px]
  std::vector<qreal> Widths;  // [px] each column's, the header's bold included
  qreal ColumnGap = 0;        // [px]
  qreal BlockWidth = 0;       // [px]
  qreal BlockGap = 0;         // [px]
  int Blocks = 1;
  int RowsPerBlock = 0;  // rows of flights, the header not counted
};

TableLayout MeasureTable(const QPaintDevice& device, const QList<QStringList>& rows,
                         int pixelSize) {
  TableLayout layout;
  layout.Font = QFont(QGuiApplication::font(), &device);
  layout.Font.setPixelSize(std::max(1, pixelSize));
  QFont bold = layout.Font;
  bold.setBold(true);
  const QFontMetricsF metrics(layout.Font, &device), boldMetrics(bold, &device);
  for (qsizetype r = 0; r < rows.size(); ++r) {
    for (qsizetype c = 0; c < rows[r].size(); ++c) {
      if (static_cast<std::size_t>(c) >= layout.Widths.size()) {
        layout.Widths.push_back(0);
      }
      const qreal width = (r == 0 ? boldMetrics : metrics).horizontalAdvance(rows[r][c]);
      layout.Widths[c] = std::max(layout.Widths[c], width);
    }
  }
  layout.LineHeight = metrics.lineSpacing() * 1.2;
  layout.ColumnGap = metrics.horizontalAdvance(QStringLiteral("  "));
  layout.BlockGap = 3 * layout.ColumnGap;
  for (const qreal width : layout.Widths) {
    layout.BlockWidth += width + layout.ColumnGap;
  }
  layout.BlockWidth = std::max<qreal>(0, layout.BlockWidth - layout.ColumnGap);
  return layout;
}

// The largest face up to 10 pt at which the table and the date fit in width × height, over one
// to four blocks.
TableLayout LayOutTable(const QPaintDevice& device, const QList<QStringList>& rows, qreal width,
                        qreal height) {
  const int flights = static_cast<int>(std::max<qsizetype>(0, rows.size() - 1));
  const int largest = static_cast<int>(10 * device.logicalDpiY() / 72.0);  // [px] 10 pt
  auto fits = [&](const TableLayout& layout, int blocks) {
    const int perBlock = (flights + blocks - 1) / blocks;
    // A gap line above the header, the header, the rows, a gap line and the date.
    return layout.LineHeight * (perBlock + 4) <= height &&
           blocks * layout.BlockWidth + (blocks - 1) * layout.BlockGap <= width;
  };
  TableLayout best = MeasureTable(device, rows, 1);
  best.RowsPerBlock = flights;
  for (int blocks = 1; blocks <= std::min(4, std::max(1, flights)); ++blocks) {
    // From a size measured once, scaled to fit, then made smaller until it does.
    const TableLayout reference = MeasureTable(device, rows, largest);
    const int perBlock = (flights + blocks - 1) / blocks;
    const qreal byHeight = height / (reference.LineHeight * (perBlock + 4));
    const qreal byWidth =
        width / (blocks * reference.BlockWidth + (blocks - 1) * reference.BlockGap);
    int size = static_cast<int>(largest * std::min<qreal>({1.0, byHeight, byWidth}));
    TableLayout layout = MeasureTable(device, rows, size);
    while (size > 1 && !fits(layout, blocks)) {
      layout = MeasureTable(device, rows, --size);
    }
    if (layout.Font.pixelSize() > best.Font.pixelSize()) {
      best = layout;
      best.Blocks = blocks;
      best.RowsPerBlock = perBlock;
    }
  }
  return best;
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

bool DesktopLessonOutput::Print(QWidget* window, const QImage& plot, const QStringList& tableLines,
                                const QString& date) {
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
  PaintLessonPage(painter, QRectF(QPointF(0, 0), paint.size()), plot, tableLines, date);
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

  const QList<QStringList> rows = SplitRows(tableLines);
  const TableLayout layout =
      LayOutTable(*painter.device(), rows, area.width(), area.bottom() - plotArea.bottom());
  QFont bold = layout.Font;
  bold.setBold(true);
  const qreal lineHeight = layout.LineHeight;
  const int perBlock = layout.RowsPerBlock;
  auto drawRow = [&](const QStringList& row, bool header, qreal left, qreal y) {
    painter.setFont(header ? bold : layout.Font);
    qreal x = left;
    for (qsizetype c = 0; c < row.size(); ++c) {
      const Qt::Alignment align =
          (!header && IsNumberColumn(static_cast<int>(c)) ? Qt::AlignRight : Qt::AlignLeft) |
          Qt::AlignVCenter;
      painter.drawText(QRectF(x, y, layout.Widths[c], lineHeight), align, row[c]);
      x += layout.Widths[c] + layout.ColumnGap;
    }
  };
  // Each block: the header line and a rule under it, then its share of the rows.
  for (int block = 0; block < layout.Blocks; ++block) {
    const qreal left = area.left() + block * (layout.BlockWidth + layout.BlockGap);
    qreal y = plotArea.bottom() + lineHeight;
    if (!rows.isEmpty()) {
      drawRow(rows[0], true, left, y);
      painter.drawLine(QPointF(left, y + lineHeight),
                       QPointF(left + layout.BlockWidth, y + lineHeight));
    }
    const qsizetype first = 1 + qsizetype(block) * perBlock;
    const qsizetype end = std::min<qsizetype>(rows.size(), first + perBlock);
    for (qsizetype r = first; r < end; ++r) {
      y += lineHeight;
      drawRow(rows[r], false, left, y);
    }
  }
  painter.setFont(layout.Font);
  const qreal dateTop = plotArea.bottom() + lineHeight * (perBlock + 3);
  painter.drawText(QRectF(area.left(), dateTop, area.width(), lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, date);
  painter.restore();
}
