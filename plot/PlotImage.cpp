#include "plot/PlotImage.h"

#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "platform/clock/TickCounter.h"
#include "plot/LayoutFaces.h"
#include "plot/PenStamp.h"
#include "plot/Raster.h"

namespace {

constexpr int LineHeight = 13;  // [px] one line of text

// The label font: the layout's system font, "MS Sans Serif", at 11 px where it exists, otherwise a
// regular sans-serif of the same pixel size, chosen once. Unsmoothed, so that text adds no colours
// of its own.
const QFont& TextFont() {
  static const QFont font = [] {
    const QStringList families = QFontDatabase::families();
    QString family = LayoutFaces::MsSansSerif;
    if (!families.contains(family)) {
      family = QStringLiteral("DejaVu Sans");
    }
    QFont f(family);
    f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
  }();
  return font;
}

bool IdleOneMillisecond() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

}  // namespace

struct PlotImage::State {
  QImage surface;  // null while the image is empty
  Rgb pen;
  int penWidth = 1;
  std::int64_t currentX = 0;
  std::int64_t currentY = 0;
  std::function<void()> repaint;
  SteadyTickCounter steadyTicks;
  AnimationPacer pacer;
  PenStamp stamp;      // the spans of the dot of a pen `stampWidth` px wide
  int stampWidth = 0;  // 0: no spans computed yet

  // The first drawing access after a clearing: a white surface, a black pen 1 px wide.
  void EnsureSurface() {
    if (!surface.isNull()) {
      return;
    }
    surface = QImage(Width, Height, QImage::Format_RGB32);
    surface.fill(QColor(255, 255, 255));
    pen = Rgb{};
    penWidth = 1;
    currentX = 0;
    currentY = 0;
  }

  // The pen colour as the surface stores it.
  QRgb PenPixel() const { return qRgb(pen.R, pen.G, pen.B); }

  // The spans of the dot of the current pen (see PenStamp), computed again only when the width
  // differs from the last one.
  const PenStamp& StampSpans() {
    if (stampWidth != penWidth) {
      stamp = PenStamp(penWidth);
      stampWidth = penWidth;
    }
    return stamp;
  }
};

PlotImage::PlotImage() : d_(std::make_unique<State>()) {
  d_->pacer = {&d_->steadyTicks, IdleOneMillisecond};
}

PlotImage::~PlotImage() = default;

bool PlotImage::IsEmpty() const {
  return d_->surface.isNull();
}

void PlotImage::Clear() {
  d_->surface = QImage();
  d_->pen = Rgb{};
  d_->penWidth = 1;
  d_->currentX = 0;
  d_->currentY = 0;
}

void PlotImage::CopyPicture(const PlotImage& other) {
  QImage& mine = d_->surface;
  const QImage& theirs = other.d_->surface;
  if (!theirs.isNull() && !mine.isNull() && mine.isDetached() &&
      mine.sizeInBytes() == theirs.sizeInBytes() && mine.bytesPerLine() == theirs.bytesPerLine() &&
      mine.format() == theirs.format()) {
    std::memcpy(mine.bits(), theirs.constBits(), static_cast<std::size_t>(theirs.sizeInBytes()));
  } else {
    mine = theirs.copy();
  }
  d_->pen = other.d_->pen;
  d_->penWidth = other.d_->penWidth;
  d_->currentX = other.d_->currentX;
  d_->currentY = other.d_->currentY;
}

void PlotImage::SetPenColor(Rgb color) {
  d_->EnsureSurface();
  d_->pen = color;
}

void PlotImage::SetPenWidth(int width) {
  d_->EnsureSurface();
  d_->penWidth = width;
}

Rgb PlotImage::PenColor() const {
  return IsEmpty() ? Rgb{} : d_->pen;
}

int PlotImage::PenWidth() const {
  return IsEmpty() ? 1 : d_->penWidth;
}

void PlotImage::MoveTo(std::int64_t x, std::int64_t y) {
  d_->EnsureSurface();
  d_->currentX = x;
  d_->currentY = y;
}

void PlotImage::LineTo(std::int64_t x, std::int64_t y) {
  d_->EnsureSurface();
  if (d_->penWidth > 1) {
    Raster::WideLine(d_->surface, d_->PenPixel(), d_->currentX, d_->currentY, x, y, d_->penWidth);
  } else {
    Raster::ThinLine(d_->surface, d_->PenPixel(), d_->currentX, d_->currentY, x, y);
  }
  d_->currentX = x;
  d_->currentY = y;
}

void PlotImage::Dot(std::int64_t x, std::int64_t y) {
  d_->EnsureSurface();
  if (d_->penWidth > PenStamp::MaxWidth) {
    MoveTo(x, y);
    LineTo(x, y);
    return;
  }
  StampOfPen().At(x, y);
  d_->currentX = x;
  d_->currentY = y;
}

PenStamp PlotImage::StampOfPen() {
  d_->EnsureSurface();
  assert(d_->penWidth <= PenStamp::MaxWidth);
  return d_->StampSpans().On(d_->surface, d_->PenPixel());
}

void PlotImage::TextOut(std::int64_t x, std::int64_t y, std::string_view text) {
  d_->EnsureSurface();
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFont& font = TextFont();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(s);
  // Nothing of a box wholly off the surface is visible; the rest fits into int.
  if (width <= 0 || x >= Width || y >= Height || x <= -width || y <= -LineHeight) {
    return;
  }
  const QRect box(static_cast<int>(x), static_cast<int>(y), width, LineHeight);
  QPainter painter(&d_->surface);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.fillRect(box, QColor(255, 255, 255));
  painter.setClipRect(box);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 0));
  painter.drawText(box.left(), box.top() + metrics.ascent(), s);
}

int PlotImage::TextWidth(std::string_view text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return QFontMetrics(TextFont()).horizontalAdvance(s);
}

void PlotImage::Repaint() {
  if (d_->repaint) {
    d_->repaint();
  }
}

void PlotImage::SetRepaintHook(std::function<void()> hook) {
  d_->repaint = std::move(hook);
}

void PlotImage::SetAnimationPacer(AnimationPacer pacer) {
  if (pacer.Ticks == nullptr) {
    pacer.Ticks = &d_->steadyTicks;
  }
  if (!pacer.Idle) {
    pacer.Idle = IdleOneMillisecond;
  }
  d_->pacer = std::move(pacer);
}

const AnimationPacer& PlotImage::Pacer() const {
  return d_->pacer;
}

const QImage& PlotImage::Surface() const {
  return d_->surface;
}
