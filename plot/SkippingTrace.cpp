#include "plot/SkippingTrace.h"

#include <algorithm>
#include <cmath>

#include "model/FlightFormulas.h"
#include "model/PlotFrame.h"
#include "platform/numbers/ExtendedMath.h"
#include "platform/numbers/FloatError.h"
#include "plot/FlightSamples.h"

namespace {

// A flight is worth skipping from this many samples to each pixel on: below it, visiting every
// sample with the shared table costs less than predicting, proving and bisecting. The soft
// type's samples cost several times more than the x87 unit's; skipping, which works in doubles
// nearly everywhere, costs about the same with either.
#if FLIGHT_EXTENDED_IS_SOFT
constexpr double SkipFrom = 6;
#else
constexpr double SkipFrom = 16;
#endif

// Pixels and proofs work on doubles: the position in pixels by the same formula in doubles
// (each constant a double), within Share × (its terms' sizes) + Least of the extended value the
// pixel is cut from (they differ by a few parts in 2^53 of the terms, and by no more than
// 2^-1074 px for each underflowing step). A proof over a stretch takes that twice.
constexpr double Share = 0x1p-48;
constexpr double Least = 0x1p-1000;
// Half, made a little larger: the apex term ScaleY × G / 2 × (t_b − t_a)² over its roundings.
constexpr Extended HalfAndMore = 0x1.0001p-1L;
// How close to the apex a stretch may end and still count as on one side of it: far wider than
// the roundings of B / G.
constexpr double BeforeApex = 1 - 0x1p-30;
constexpr double AfterApex = 1 + 0x1p-30;

// trunc(p) held at ±2^62, as TruncatedPixels cuts the same value (NaN far up). Held first and
// then converted, which compiles to a minimum, a maximum and the conversion, without branches;
// for a flight whose values all lie far inside (Near), the conversion alone.
template <bool Near>
[[gnu::always_inline]] inline std::int64_t CutDouble(double p) {
  constexpr double Held = 0x1p62;
  return static_cast<std::int64_t>(Near ? p : p < Held ? (p > -Held ? p : -Held) : Held);
}
// Whether p is finite: always so for such a flight.
template <bool Near>
[[gnu::always_inline]] inline bool Finite(double p) {
  return Near || std::isfinite(p);
}

}  // namespace

// ---- The clock -------------------------------------------------------------------------------

const SampleClock::Stretch& SampleClock::Holding(std::size_t i) const {
  return *(std::partition_point(stretches_.begin() + 1, stretches_.end(),
                                [&](const Stretch& s) { return s.First <= i; }) -
           1);
}

[[gnu::always_inline]] inline double SampleClock::TimeNear(std::size_t i,
                                                           const Stretch*& near) const {
  if (i - near->First >= near->Length) [[unlikely]] {
    near = &Holding(i);
  }
  // Within its stretch, i × StepUnits + Offset is the exact Base + k × StepUnits (below 2^63,
  // which the signed conversion takes in one instruction).
  return static_cast<double>(static_cast<std::int64_t>(near->Offset + i * near->StepUnits)) *
         near->Unit;
}

[[gnu::always_inline]] inline double SampleClock::TimeIn(const Stretch& s, std::size_t i) {
  const std::uint64_t k = i - s.First;
  if (k >= s.Reach) {
    return -1;  // outside the exact form: never equal to a time, so the walk starts a stretch
  }
  return static_cast<double>(static_cast<std::int64_t>(s.Offset + i * s.StepUnits)) * s.Unit;
}

SampleClock::SampleClock() {
  // Each stretch holds its times as whole multiples of the unit in the last place of its first
  // time (every later time is a multiple of it too): t = (Base + k × StepUnits) × Unit, exact in
  // integers and exactly converted, since each such time is a double. A new stretch starts
  // wherever that form would not give the chain's own time, so TimeOf equals the chain for
  // every sample by construction.
  double time = 0;
  for (std::size_t i = 0; i < Samples; ++i) {
    const double next = NextSampleTime(time, i);
    if (stretches_.empty() || TimeIn(stretches_.back(), i) != time) {
      const double step = next - time;  // exact: next ≤ 2 × time, or time = 0
      const int exponent = time > 0 ? std::ilogb(time) - 52 : std::ilogb(step) - 52;
      Stretch s{};
      s.First = i;
      s.Unit = std::ldexp(1.0, exponent);
      s.StepUnits = static_cast<std::uint64_t>(step / s.Unit);
      s.Offset = static_cast<std::uint64_t>(time / s.Unit) - i * s.StepUnits;
      s.Start = time;
      // The k for which Base + k × StepUnits stays below 2^63.
      s.Reach = (std::uint64_t{1} << 63) / std::max<std::uint64_t>(s.StepUnits, 1) / 2;
      stretches_.push_back(s);
    }
    time = next;
  }
  timeAfter_ = time;
  for (std::size_t k = 0; k < stretches_.size(); ++k) {
    stretches_[k].Length =
        (k + 1 < stretches_.size() ? stretches_[k + 1].First : Samples) - stretches_[k].First;
  }
}

const SampleClock& SampleClock::Shared() {
  static const SampleClock clock;
  return clock;
}

double SampleClock::TimeOf(std::size_t i) const {
  const Stretch* near = stretches_.data();
  return TimeNear(i, near);
}

std::size_t SampleClock::CountUpTo(double limit) const {
  if (limit >= timeAfter_) {
    return Samples + 1;
  }
  return Count(limit, true);
}

std::size_t SampleClock::CountBelow(double limit) const {
  return Count(limit, false);
}

std::size_t SampleClock::Count(double limit, bool inclusive) const {
  const auto passes = [&](double t) { return inclusive ? t <= limit : t < limit; };
  // Times grow strictly, so the samples that pass are 0 … some n − 1: the last stretch whose
  // first time passes holds the last of them.
  const auto after = std::partition_point(stretches_.begin(), stretches_.end(),
                                          [&](const Stretch& s) { return passes(s.Start); });
  if (after == stretches_.begin()) {
    return 0;  // also for NaN
  }
  const Stretch& s = *(after - 1);
  const std::size_t end = after == stretches_.end() ? Samples : after->First;
  // A first guess from the step, then exact steps to the last time that passes.
  const double guess = std::floor((limit - s.Start) / (static_cast<double>(s.StepUnits) * s.Unit));
  std::size_t i = s.First;
  if (guess > 0) {
    i = guess < static_cast<double>(end - s.First) ? s.First + static_cast<std::size_t>(guess)
                                                   : end - 1;
  }
  while (i > s.First && !passes(TimeOf(i))) {
    --i;
  }
  while (i + 1 < end && passes(TimeOf(i + 1))) {
    ++i;
  }
  return i + 1;
}

// ---- The tracer ------------------------------------------------------------------------------

struct SkippingTracer::Sample {
  double Time;          // [s]
  double Across;        // [px] x × ScaleX by the formula in doubles
  double High;          // [px] y × ScaleY by the formula in doubles
  std::int64_t Column;  // [px]
  std::int64_t Row;     // [px]
};

SkippingTracer::SkippingTracer(double Speed, double Angle, double ScaleX, double ScaleY)
    : SkippingTracer(LaunchVelocity(Speed, Angle), ScaleX, ScaleY,
                     StoreDouble(FlightTime(Speed, Angle))) {}

SkippingTracer::SkippingTracer(const FlightVelocity& Velocity, double ScaleX, double ScaleY,
                               double FlightTime)
    : velocity_(Velocity), scaleX_(ScaleX), scaleY_(ScaleY), flightTime_(FlightTime) {
  columnsNeverDecrease_ =
      IsFinite(velocity_.Along) && velocity_.Along >= 0 && std::isfinite(ScaleX) && ScaleX >= 0;
  const std::size_t count = flightTime_ >= 0 ? clock_->CountUpTo(flightTime_) : std::size_t{0};
  canSkip_ = columnsNeverDecrease_ && IsFinite(velocity_.Up) && std::isfinite(ScaleY) &&
             ScaleY >= 0 && count <= SampleClock::Samples;
  samples_ = canSkip_ ? count : 0;
  // The formula in doubles; an overflow makes a value or its bound infinite, and then the
  // extended formula gives the pixel and nothing is proven.
  acrossPerSecond_ = static_cast<double>(velocity_.Along) * ScaleX;
  rise_ = static_cast<double>(velocity_.Up) * ScaleY;
  fall_ = static_cast<double>(G) / 2 * ScaleY;
  acrossBound_ = Share * acrossPerSecond_;
  riseBound_ = Share * std::abs(rise_);
  fallBound_ = Share * fall_;
  const double apex = static_cast<double>(velocity_.Up / G);  // [s]
  risingUntil_ = apex * BeforeApex;
  fallingFrom_ = apex * AfterApex;
  curvature_ = static_cast<double>((Extended(ScaleY) * G) * HalfAndMore);
  secondsPerColumn_ = 1 / acrossPerSecond_;
  halfPerFall_ = 1 / (2 * fall_);
  apex_ = rise_ * halfPerFall_;
  // Every value the pixels and the proofs form up to T (the terms of the position, their bounds,
  // the apex term over the whole flight) is below this in size [px]; far inside 2^62, they are
  // all finite and cut without the holding. Written so that NaN fails.
  const double T = flightTime_;
  const double most = (acrossPerSecond_ + std::abs(rise_)) * T + (fall_ + curvature_) * T * T;
  near_ = canSkip_ && most + 1 < 0x1p60;
}

// trunc(p) held at ±2^62, by the quickest way this processor has.
[[gnu::always_inline]] inline std::int64_t SkippingTracer::Cut(Extended p) const {
  return byStore_ ? TruncatedPixelsByStore(p) : TruncatedPixels(p);
}

// The pixel of the sample at `time` exactly as the every-sample tracing computes it:
// x = (cos α × V) × t and y = ((sin α × V) × t) − ((g × t) × t) / 2, each scaled and cut to a
// pixel held at ±2^62.
[[gnu::always_inline]] inline void SkippingTracer::Exactly(double time, std::int64_t& column,
                                                           std::int64_t& row) const {
  const FlightPoint p = PositionAt(velocity_, Extended(time));
  column = PlotFrame::OriginColumn + Cut(p.X * Extended(scaleX_));
  row = PlotFrame::OriginRow - Cut(p.Y * Extended(scaleY_));
}

// The sample at `time`: its position in doubles, and its pixel from there where the bound
// leaves no doubt (as nearly everywhere), else exactly.
template <bool Near>
[[gnu::always_inline]] inline SkippingTracer::Sample SkippingTracer::AtTime(double time,
                                                                            bool exactly) const {
  const double across = acrossPerSecond_ * time;
  const double high = rise_ * time - (fall_ * time) * time;
  const double acrossOff = acrossBound_ * time + Least;
  const double highOff = riseBound_ * time + (fallBound_ * time) * time + Least;
  Sample s{time, across, high, 0, 0};
  const std::int64_t column = CutDouble<Near>(across - acrossOff);
  const std::int64_t height = CutDouble<Near>(high - highOff);
  // Written so that an infinity or NaN anywhere fails.
  if (!exactly && Finite<Near>(across + acrossOff + std::abs(high) + highOff) &&
      column == CutDouble<Near>(across + acrossOff) && height == CutDouble<Near>(high + highOff)) {
    s.Column = PlotFrame::OriginColumn + column;
    s.Row = PlotFrame::OriginRow - height;
  } else {
    Exactly(time, s.Column, s.Row);
  }
  return s;
}

// Whether every sample from a to the one at time tb [s] lies on a's pixel, from the position
// at tb in doubles alone: its column at most a's by the bound (and never less, by their order),
// and the rows by RowsProven. Its pixel is not needed where this holds, as it nearly always does.
template <bool Near>
[[gnu::always_inline]] inline bool SkippingTracer::ProvenTo(const Sample& a, double tb) const {
  const double across = acrossPerSecond_ * tb + (acrossBound_ * tb + Least);
  return CutDouble<Near>(across) == a.Column - PlotFrame::OriginColumn &&
         RowsProven<Near>(a.Time, a.High, tb, rise_ * tb - (fall_ * tb) * tb);
}

// Whether every row from time ta to tb [s], with heights ha and hb [px] there in doubles, is one:
// by the concave height and the bound on its roundings (the columns follow from their order).
template <bool Near>
[[gnu::always_inline]] inline bool SkippingTracer::RowsProven(double ta, double ha, double tb,
                                                              double hb) const {
  const double slack = 2 * (riseBound_ * tb + (fallBound_ * tb) * tb + Least);
  const double low = std::min(ha, hb) - slack;
  double high = std::max(ha, hb) + slack;
  if (!(tb <= risingUntil_) && !(ta >= fallingFrom_)) {
    const double span = tb - ta;
    high = high + curvature_ * (span * span);
  }
  return Finite<Near>(low) && Finite<Near>(high) && CutDouble<Near>(low) == CutDouble<Near>(high);
}

// When the height rise t − fall t² [px] passes `level` [px], upward (the earlier root) or
// downward (the later): NaN where it never does or cannot be told. Doubles: only a prediction.
[[gnu::always_inline]] inline double SkippingTracer::Passes(double level, bool falling) const {
  const double disc = rise_ * rise_ - 4 * fall_ * level;
  const double root = std::sqrt(disc);  // NaN where the height never reaches the level
  // The earlier root as 2 level / (rise + √disc), so that it does not cancel.
  return falling ? (rise_ + root) * halfPerFall_ : 2 * level / (rise_ + root);
}

// The next column's and row's crossings from sample a's pixel, worked out anew.
void SkippingTracer::Forecast(const Sample& a, Crossings& next) const {
  constexpr double Held = 0x1p62;
  next.ColumnTime = INFINITY;
  if (acrossPerSecond_ > 0 && std::isfinite(acrossPerSecond_) && a.Across < Held) {
    // across ≥ 0: the cut is its floor (a conversion, where floor would be a call).
    next.Column = static_cast<double>(static_cast<std::int64_t>(a.Across)) + 1;
    next.ColumnTime = next.Column * secondsPerColumn_;
  }
  const double high = a.High;
  if (!(fall_ > 0) || !std::isfinite(fall_) || !std::isfinite(rise_) || std::isnan(high)) {
    next.RowTime = fall_ == 0 && rise_ == 0 ? INFINITY : NAN;  // no height, or no prediction
    return;
  }
  // Rising, the row is left through its top, else through its bottom; trunc puts the heights
  // in (−1, 1) into one row. Held at ±2^62 px, the row is left only towards the surface.
  const double k = std::abs(high) < Held ? static_cast<double>(static_cast<std::int64_t>(high))
                                         : std::copysign(Held, high);
  const double bottom = high >= Held ? Held : k > 0 ? k : k - 1;
  next.Falling = !(a.Time < apex_) || high >= Held;
  next.Level = next.Falling ? bottom : k < 0 ? k : k + 1;
  next.RowTime = Passes(next.Level, next.Falling);
  if (!next.Falling && std::isnan(next.RowTime)) {
    next.Falling = true;  // the apex lies in this row
    next.Level = bottom;
    next.RowTime = Passes(bottom, true);
  }
  if (high <= -Held && next.Falling) {
    next.RowTime = INFINITY;
  }
}

// The last sample, from `index` up to `last`, that the crossings of the next column and row
// predict to lie on sample a's pixel, and its time [s] where it is not `index`. The crossings
// are carried from run to run: a crossing passed is followed by the next column, or the next
// row up or down (the row crossed into and the apex decide which), and only where that falls
// behind sample a are they worked out anew from its position.
[[gnu::always_inline]] inline std::size_t SkippingTracer::Predicted(
    const Sample& a, std::size_t index, std::size_t last, Crossings& ahead,
    const SampleClock::Stretch*& stretch, double& time) const {
  const double now = a.Time;
  if (!(ahead.ColumnTime > now)) {
    ahead.Column += 1;
    ahead.ColumnTime = ahead.Column * secondsPerColumn_;
  }
  if (!(ahead.RowTime > now) && !std::isnan(ahead.RowTime)) {
    if (ahead.Falling) {
      ahead.Level = ahead.Level == 1 ? -1 : ahead.Level - 1;
      ahead.RowTime = Passes(ahead.Level, true);
    } else {
      const double above = ahead.Level == -1 ? 1 : ahead.Level + 1;
      ahead.RowTime = Passes(above, false);
      if (std::isnan(ahead.RowTime)) {
        ahead.Falling = true;  // the apex lies in the row just entered: back through its bottom
        ahead.RowTime = Passes(ahead.Level, true);
      } else {
        ahead.Level = above;
      }
    }
  }
  if (!(ahead.ColumnTime > now) || !(ahead.RowTime > now)) {
    Forecast(a, ahead);
  }
  const double next = std::isnan(ahead.RowTime) ? now : std::min(ahead.ColumnTime, ahead.RowTime);
  if (!(next > now)) {
    return index;
  }
  // The samples come every 0.01 s, to within far less than a sample over any stretch of a
  // flight: the last one before `next` from that, made sure of by its exact time.
  // (Signed conversions: a single instruction each, where unsigned ones branch.)
  const double steps = (next - now) * 100;
  if (!(steps < static_cast<double>(static_cast<std::int64_t>(last - index)))) {
    time = clock_->TimeNear(last, stretch);
    return last;
  }
  for (std::size_t b = index + static_cast<std::size_t>(static_cast<std::int64_t>(steps));
       b > index; --b) {
    time = clock_->TimeNear(b, stretch);
    if (time < next) {
      return b;
    }
  }
  return index;
}

// The runs as they come, with what bisection needs: the pixel so far, the stop, the counts.
template <bool Near>
class SkippingTracer::Tracing {
 public:
  Tracing(const SkippingTracer& flight, std::int64_t stopColumn, bool exactly,
          std::vector<PixelRun>& runs)
      : stretch_(flight.clock_->stretches_.data()),
        flight_(flight),
        stopColumn_(stopColumn),
        exactly_(exactly),
        runs_(runs) {
    // Room for about as many runs as pixels crossed and a few more (not written beforehand).
    const double pixels = flight.PixelsCrossed(stopColumn);
    runs_.clear();
    runs_.reserve(pixels < 1e5 ? static_cast<std::size_t>(pixels * 1.25) + 16 : 100000);
  }

  [[gnu::always_inline]] Sample At(std::size_t i) {
    return AtTime(flight_.clock_->TimeNear(i, stretch_));
  }
  [[gnu::always_inline]] Sample AtTime(double time) {
    ++evaluations_;
    return flight_.AtTime<Near>(time, exactly_);
  }
  // A sample's position computed without its pixel.
  void Count() { ++evaluations_; }

  // The stretch of the clock's that held the last sample asked for.
  const SampleClock::Stretch* stretch_;

  // Sample i, the first after the last one known: a new run where its pixel differs.
  [[gnu::always_inline]] void Add(std::size_t i, const Sample& s) {
    if (!runs_.empty() && runs_.back().Column == s.Column && runs_.back().Row == s.Row) {
      return;
    }
    runs_.push_back({i, s.Column, s.Row});
    if (s.Column >= stopColumn_) {
      stopped_ = true;
    }
  }

  // Samples a + 1 … b, with a and b known and a the last one added.
  void Resolve(std::size_t a, const Sample& sa, std::size_t b, const Sample& sb) {
    if (stopped_) {
      return;
    }
    if (b == a + 1) {
      Add(b, sb);
      return;
    }
    if (sa.Column == sb.Column && sa.Row == sb.Row &&
        flight_.RowsProven<Near>(sa.Time, sa.High, sb.Time, sb.High)) {
      return;
    }
    const std::size_t m = a + (b - a) / 2;
    const Sample sm = At(m);
    Resolve(a, sa, m, sm);
    Resolve(m, sm, b, sb);
  }

  bool Stopped() const { return stopped_; }
  const PixelRun& LastRun() const { return runs_.back(); }
  std::size_t Evaluations() const { return evaluations_; }

 private:
  const SkippingTracer& flight_;
  std::int64_t stopColumn_;
  bool exactly_;
  std::vector<PixelRun>& runs_;
  std::size_t evaluations_ = 0;
  bool stopped_ = false;
};

std::vector<PixelRun> SkippingTracer::Runs(std::int64_t stopColumn, SkippingCounts* counts,
                                           StretchChoice choice, Pixels exactly) const {
  std::vector<PixelRun> runs;
  RunsInto(runs, stopColumn, counts, choice, exactly);
  return runs;
}

void SkippingTracer::RunsInto(std::vector<PixelRun>& runs, std::int64_t stopColumn,
                              SkippingCounts* counts, StretchChoice choice, Pixels exactly) const {
  if (!canSkip_) {
    EverySample(runs, stopColumn, counts);
  } else if (near_) {
    Trace<true>(runs, stopColumn, counts, choice, exactly == Pixels::Exact);
  } else {
    Trace<false>(runs, stopColumn, counts, choice, exactly == Pixels::Exact);
  }
}

template <bool Near>
void SkippingTracer::Trace(std::vector<PixelRun>& runs, std::int64_t stopColumn,
                           SkippingCounts* counts, StretchChoice choice, bool exactly) const {
  Tracing<Near> tracing(*this, stopColumn, exactly, runs);
  if (samples_ > 0) {
    const std::size_t last = samples_ - 1;
    std::size_t a = 0;
    Sample at = tracing.At(0);
    tracing.Add(0, at);
    Crossings ahead;
    if (choice == StretchChoice::Halved && last > 0) {
      tracing.Resolve(0, at, last, tracing.At(last));
      a = last;
    }
    while (!tracing.Stopped() && a < last) {
      double time;  // [s] of sample b
      const std::size_t b = Predicted(at, a, last, ahead, tracing.stretch_, time);
      if (b > a) {
        tracing.Count();
        if (!ProvenTo<Near>(at, time)) {
          const Sample end = tracing.AtTime(time);
          tracing.Resolve(a, at, b, end);
          a = b;
          at = end;
          continue;
        }
        a = b;
      }
      if (a < last) {
        at = tracing.At(++a);
        tracing.Add(a, at);
      }
    }
  }
  if (counts) {
    counts->Samples = tracing.Stopped() ? tracing.LastRun().First + 1 : samples_;
    counts->Evaluations = tracing.Evaluations();
  }
}

// Every sample, one after the other, for a flight without the proofs: the times of the chain
// itself, however long the flight.
void SkippingTracer::EverySample(std::vector<PixelRun>& runs, std::int64_t stopColumn,
                                 SkippingCounts* counts) const {
  runs.clear();
  std::size_t i = 0;
  for (double time = 0; time <= flightTime_; time = NextSampleTime(time, i++)) {
    std::int64_t column, row;
    Exactly(time, column, row);
    if (!runs.empty() && runs.back().Column == column && runs.back().Row == row) {
      continue;
    }
    runs.push_back({i, column, row});
    if (columnsNeverDecrease_ && column >= stopColumn) {
      ++i;
      break;
    }
  }
  if (counts) {
    counts->Samples = i;
    counts->Evaluations = i;
  }
}

// The samples up to where the columns pass stopColumn, and the pixels a path through them
// crosses: its columns and the rows it climbs and falls.
double SkippingTracer::ShowingTime(std::int64_t stopColumn) const {
  double showing = flightTime_;  // [s]
  if (acrossPerSecond_ > 0) {
    const double columns =
        static_cast<double>(stopColumn) - PlotFrame::OriginColumn + 1;  // [px] to the stop
    showing = std::min(showing, columns / acrossPerSecond_);
  }
  return showing;
}

double SkippingTracer::PixelsCrossed(std::int64_t stopColumn) const {
  const double showing = ShowingTime(stopColumn);
  const double height = rise_ * showing - fall_ * showing * showing;  // [px] at the end
  double rows = std::abs(height);
  if (apex_ > 0 && apex_ < showing) {
    const double top = rise_ * apex_ - fall_ * apex_ * apex_;
    rows = 2 * top - height;
  }
  return acrossPerSecond_ * showing + rows + 1;
}

bool SkippingTracer::WorthSkipping(std::int64_t stopColumn) const {
  if (!canSkip_ || samples_ == 0) {
    return false;
  }
  const double samples = std::min(ShowingTime(stopColumn) * 100 + 1, static_cast<double>(samples_));
  const double pixels = PixelsCrossed(stopColumn);
  return std::isfinite(pixels) && samples >= SkipFrom * pixels;
}
