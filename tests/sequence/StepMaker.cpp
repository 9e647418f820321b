#include "StepMaker.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ExpectedWindow.h"

namespace {

// mt19937_64's output is fixed by the standard; the mappings below are our own, so a seed gives
// the same sequence with every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  // 0 … n − 1
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  // [0, 1)
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  // Spread evenly over the orders of magnitude from low to high.
  double LogBetween(double low, double high) {
    return std::exp(Between(std::log(low), std::log(high)));
  }
  bool Chance(double p) { return Unit() < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }
  // An index drawn with the given weights.
  int Weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) {
      total += w;
    }
    double at = Unit() * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (at < weights[i]) {
        return static_cast<int>(i);
      }
      at -= weights[i];
    }
    return static_cast<int>(weights.size()) - 1;
  }

 private:
  std::mt19937_64 engine_;
};

// A fixed text: `S` stands for the current decimal separator and `O` for the other one. A
// grammatical text gets its meaning from the C library; any other is not a number.
struct Pattern {
  const char* Text;
  bool Grammatical;
};

// Speeds at and around every rule of the input checks and of the faults after them.
const std::vector<Pattern> SpecialSpeeds = {
    {"0", true},
    {"-5", true},
    {"-0", true},
    {"S", true},  // the separator alone reads as 0
    {"-S", true},
    {"+S5", true},
    {"5S", true},
    {" 7S5 ", true},
    {"+10", true},
    {"010", true},
    {"1e-170", true},  // passes the checks, the range is 0 as a double: division by zero
    {"1e-200", true},
    {"1e-160", true},  // a subnormal range: the scale overflows
    {"1e-155", true},
    {"1e-152", true},
    {"1e-320", true},
    {"1e-400", true},  // 0 as a double: message 1
    {"1e400", true},   // too large for a double: message 3
    {"1E308", true},
    {"1e4932", true},
    {"1e4933", true},  // beyond the extended range: not a number
    {"1e-99999999999999999999", true},
    {"0e99999", true},
    {"1e+1", true},
    {"1E1", true},
    {"2S5e1", true},
    {"0S0001", true},
    {"6S02e3", true},
};

// Speeds at the first cosmic speed: 7900 m/s and above get message 2.
const std::vector<Pattern> CosmicSpeeds = {
    {"7899S99", true},
    {"7900", true},
    {"7900S0", true},
    {"7899S9999999999999999", true},  // 7900 once stored as a double
    {"7899S999999999", true},
    {"7900S000000001", true},
    {"8000", true},
    {"79e2", true},
    {"1E4", true},
};

const std::vector<Pattern> SpecialAngles = {
    {"89S99", true},
    {"90", true},
    {"0", true},
    {"-30", true},
    {"120", true},
    {"95", true},
    {"89S9999999999999999999", true},  // 90 in extended precision: message 1
    {"89S99999999999999999", true},    // just below 90 in extended precision
    {"1e-170", true},                  // the height is 0 as a double: division by zero
    {"1e-300", true},
    {"1e-400", true},
    {"2e310", true},  // its radians are too large for a double: message 3
    {"-2e310", true},
    {"1e310", true},
    {"1e4932", true},
    {"30S7", true},
    {"30S5", true},
    {"0S5", true},
    {"45", true},
    {"S5", true},
    {"45S", true},
    {"1E1", true},
    {" +60 ", true},
};

// Texts that are not numbers, typed key by key.
const std::vector<Pattern> BadTexts = {
    {"", false},      {" ", false},      {"   ", false},    {"abc", false},  {"1S2S3", false},
    {"1 2", false},   {"+ 5", false},    {"- 5", false},    {"--5", false},  {"+-5", false},
    {"1e", false},    {"e5", false},     {"1e+", false},    {"1E-", false},  {"SS", false},
    {"1SS5", false},  {"0x10", false},   {"inf", false},    {"nan", false},  {"INF", false},
    {"1e5000", true}, {"-1e5000", true}, {"12O5", false},   {"1O", false},   {"O5", false},
    {"10m", false},   {"1e1S5", false},  {"1e 5", false},   {"1 e5", false}, {"++1", false},
    {"1-", false},    {"1+1", false},    {"E", false},      {"S E", false},  {"'10'", false},
    {"10%", false},   {"1_000", false},  {"12O5e1", false}, {"7O5", false},
};

// Texts that only a paste puts into a field: tabs, line ends, digits of other scripts, a
// no-break space, words, a paragraph, and very long digit strings.
std::vector<Pattern> PastedTexts() {
  static const std::string nines(5000, '9');  // about 1e5000: beyond the range
  static const std::string tiny = "0S" + std::string(5000, '0') + "1";  // reads as 0
  static const std::string paragraph =
      "Скорость 10 м/с, угол 45 градусов. Скопировано из задачника, стр. 12, задача 3.";
  static const std::string doubled = "10\n10";
  return {
      {"1\t", false},           {"\t1", false},        {"1\n", false},
      {"１０", false},          {"١٢", false},         {"10\xC2\xA0", false},
      {"десять", false},        {"10 м/с", false},     {paragraph.c_str(), false},
      {doubled.c_str(), false}, {nines.c_str(), true}, {tiny.c_str(), true},
  };
}

class StepMaker {
 public:
  StepMaker(std::uint64_t seed, char16_t separator)
      : rng_(seed),
        extra_(seed ^ 0x5eed'0000'0a11ULL),
        lesson_(seed ^ 0x1e55'0000'0c0dULL),
        separator_(separator),
        other_(separator == u'.' ? u',' : u'.'),
        model_(separator) {}

  std::vector<Step> Make(int count) {
    // One fill beyond 101 flights early on, more later by chance.
    fillAt_ = 20 + rng_.Below(std::max(1, std::min(count / 4, 400)));
    // The lesson's commands come between the others, on top of `count`: they change nothing, so
    // the others make the same sequence as without them.
    std::vector<Step> steps;
    int others = 0;
    while (others < count) {
      const Step step = lesson_.Chance(0.04) ? LessonStep() : Next(others++);
      model_.Apply(step);
      steps.push_back(step);
    }
    return steps;
  }

 private:
  Step Next(int index) {
    if (!filling_ && (index == fillAt_ || rng_.Chance(1.0 / 1200))) {
      // Presses until the history is full, then a few that find it full.
      filling_ = true;
      pressesWhenFull_ = 2 + rng_.Below(4);
    }
    if (filling_ && model_.Count == ExpectedWindow::Rows && pressesWhenFull_ == 0) {
      filling_ = false;
    }
    if (filling_ && !rng_.Chance(0.08)) {
      return FillStep();
    }
    return FreeStep();
  }

  // While filling: short valid flights, each typed if the fields would not give one.
  Step FillStep() {
    if (!model_.HelpHidden) {
      return ClickStep(9);
    }
    if (!Calculable(model_.Speed, true)) {
      return TypeStep(Action::TypeSpeed, Number(rng_.LogBetween(0.3, 15)));
    }
    if (!Calculable(model_.Angle, false)) {
      return TypeStep(Action::TypeAngle, Number(rng_.Between(1, 89)));
    }
    if (rng_.Chance(0.15)) {
      return TypeStep(Action::TypeSpeed, Number(rng_.LogBetween(0.3, 15)));
    }
    if (rng_.Chance(0.1)) {
      return Colour();
    }
    if (model_.Count == ExpectedWindow::Rows) {
      --pressesWhenFull_;
    }
    Step step = ClickStep(1);
    if (model_.Count < 100 && rng_.Chance(0.05)) {
      step = AnimatedFlight();
    } else if (model_.Count == ExpectedWindow::Rows && extra_.Chance(0.3)) {
      Interrupt(step);  // presses while the full history's message is shown
    }
    return step;
  }

  Step AnimatedFlight() {
    Step step = ClickStep(1);
    step.Kind = Action::AnimatedFlight;
    step.Speed = Number(rng_.LogBetween(0.3, 3));
    step.Angle = Number(rng_.Between(1, 89));
    if (extra_.Chance(0.6)) {
      Interrupt(step);
    }
    step.Esc = extra_.Chance(0.5);
    return step;
  }

  // One to three buttons, any of the nine, pressed through accessibility in the step's middle,
  // and often one to three of the lesson's keys with them.
  void Interrupt(Step& step) {
    const int count = 1 + extra_.Below(3);
    for (int i = 0; i < count; ++i) {
      step.Meanwhile.push_back(1 + extra_.Below(9));
    }
    if (lesson_.Chance(0.5)) {
      const int keys = 1 + lesson_.Below(3);
      for (int i = 0; i < keys; ++i) {
        step.MeanwhileKeys.push_back(lesson_.Below(LessonKeyCount));
      }
    }
  }

  // A lesson command, by its shortcut most often, else from the context menu. The right-click
  // needs the plot in view; under the help memo the Menu key opens the menu instead.
  Step LessonStep() {
    Step step;
    step.Kind = Action::Lesson;
    step.Route = static_cast<LessonRoute>(lesson_.Weighted({4, 2, 1, 1}));
    if (step.Route == LessonRoute::RightClick && !model_.HelpHidden) {
      step.Route = LessonRoute::MenuKey;
    }
    step.Lesson = static_cast<LessonCommand>(lesson_.Below(
        step.Route == LessonRoute::Shortcut ? LessonShortcutCount : LessonCommandCount));
    return step;
  }

  Step FreeStep() {
    if (extra_.Chance(0.015)) {
      // Any button, as a screen reader presses it: also disabled ones and those under the help.
      const int button = 1 + extra_.Below(9);
      if (button != 1 || StoredDots() + NewDots() <= DotBudget) {
        Step step = ClickStep(button);
        step.Kind = Action::AccessiblePress;
        return step;
      }
    }
    switch (rng_.Weighted({18, 14, 6, 50, 3, 3, 0.4})) {
      case 0:
        return TypeStep(Action::TypeSpeed, SpeedEntry());
      case 1:
        return TypeStep(Action::TypeAngle, AngleEntry());
      case 2:
        return Colour();
      case 3: {
        const int button = ReachableButton(1);
        if (button == 1 && StoredDots() + NewDots() > DotBudget) {
          // Keep the redraws quick: type a speed of an ordinary flight instead.
          return TypeStep(Action::TypeSpeed, Number(rng_.LogBetween(0.2, 40)));
        }
        Step step = ClickStep(button);
        if (button == 1 && extra_.Chance(0.08)) {
          Interrupt(step);  // they come only if Calculate opens a box
        }
        return step;
      }
      case 4:
        return ClickStep(UnreachableButton());
      case 5: {
        Step step = ClickStep(ReachableButton(2));
        step.Kind = Action::TickedClick;
        return step;
      }
      default:
        return AnimatedFlight();
    }
  }

  // A reachable button from `first` on, Calculate and the browsing buttons most often.
  int ReachableButton(int first) {
    static const std::vector<double> weights = {30, 3, 12, 12, 8, 8, 6, 6, 4};
    std::vector<double> reachable(9, 0.0);
    bool any = false;
    for (int b = first; b <= 9; ++b) {
      if (model_.Reaches(b)) {
        reachable[static_cast<std::size_t>(b - 1)] = weights[static_cast<std::size_t>(b - 1)];
        any = true;
      }
    }
    return any ? rng_.Weighted(reachable) + 1 : 9;
  }

  // A button the click does not reach: disabled, or under the help memo.
  int UnreachableButton() {
    std::vector<int> buttons;
    for (int b = 1; b <= 9; ++b) {
      if (!model_.Reaches(b)) {
        buttons.push_back(b);
      }
    }
    return buttons.empty() ? 9 : rng_.Pick(buttons);
  }

  Step ClickStep(int button) {
    Step step;
    step.Kind = Action::Click;
    step.Button = button;
    return step;
  }

  Step Colour() {
    Step step;
    step.Kind = Action::PickColour;
    step.Colour = rng_.Below(ColourCount);
    return step;
  }

  Step TypeStep(Action kind, const Entry& entry) {
    Step step;
    step.Kind = kind;
    (kind == Action::TypeSpeed ? step.Speed : step.Angle) = entry;
    // Only printable ASCII can be typed key by key; anything else is pasted.
    step.Paste = rng_.Chance(0.1);
    for (const QChar c : entry.Text) {
      if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
        step.Paste = true;
      }
    }
    return step;
  }

  // Every redraw traces each stored flight, one dot per 0.01 s of its flight time, and the
  // check draws it once more; past this many dots stored, no long flight is added.
  static constexpr double DotBudget = 40000;

  static double Dots(double speed, double degrees) {
    return 2 * speed * std::sin(degrees * 3.141592653589793 / 180) / 9.8 / 0.01 + 1;
  }

  double StoredDots() const {
    double dots = 0;
    for (int i = 0; i < model_.Count; ++i) {
      const ExpectedRow& row = model_.Table[static_cast<std::size_t>(i)];
      dots += Dots(row.Speed, row.Angle * 180 / 3.141592653589793);
    }
    return dots;
  }

  // The dots of the flight that Calculate would store from the fields now; 0 if none.
  double NewDots() const {
    if (!model_.Speed.Value || !model_.Angle.Value) {
      return 0;
    }
    const double speed = static_cast<double>(*model_.Speed.Value);
    const double degrees = static_cast<double>(*model_.Angle.Value);
    if (!(speed > 0 && speed < 7900 && degrees > 0 && degrees < 90)) {
      return 0;
    }
    return Dots(speed, degrees);
  }

  // Whether the field's text gives a flight that is stored quickly and without a fault.
  static bool Calculable(const Entry& entry, bool speed) {
    if (!entry.Value) {
      return false;
    }
    const Extended v = *entry.Value;
    return speed ? (v >= 0.1L && v <= 15) : (v >= 1 && v <= 89);
  }

  Entry SpeedEntry() {
    // Long flights are rare: every redraw traces each stored one, one dot per 0.01 s.
    switch (rng_.Weighted({48, 6, 0.5, 10, 6, 8, 22})) {
      case 0:
        return Number(rng_.LogBetween(0.2, 40));
      case 1:
        return Number(rng_.LogBetween(40, 400));
      case 2:
        return Number(rng_.Between(400, 7899.99));
      case 3:
        return FromPattern(rng_.Pick(SpecialSpeeds));
      case 4:
        return FromPattern(rng_.Pick(CosmicSpeeds));
      case 5:
        return Tiny();
      default:
        return Bad();
    }
  }

  Entry AngleEntry() {
    switch (rng_.Weighted({62, 15, 5, 18})) {
      case 0:
        return Number(rng_.Between(0.001, 89.999));
      case 1:
        return FromPattern(rng_.Pick(SpecialAngles));
      case 2:
        return Tiny();
      default:
        return Bad();
    }
  }

  // 10^−145 … 10^−170 with a few digits: as a speed, some pass with huge scales, the others
  // fault after the checks, with a range of 0 (division by zero) or a subnormal range whose
  // scale is too large for a double (overflow); as an angle likewise through the height.
  Entry Tiny() {
    std::string plain = std::to_string(1 + rng_.Below(9));
    if (rng_.Chance(0.5)) {
      plain += "." + std::to_string(rng_.Below(100));
    }
    plain += "e-" + std::to_string(145 + rng_.Below(26));
    return FromPlain(plain, "", "");
  }

  Entry Bad() {
    if (rng_.Chance(0.15)) {
      static const std::vector<Pattern> pasted = PastedTexts();
      return FromPattern(rng_.Pick(pasted));
    }
    if (rng_.Chance(0.3)) {
      // A number written with the other separator.
      Entry entry = Number(rng_.LogBetween(0.2, 90));
      if (entry.Text.contains(QChar(separator_))) {
        entry.Text.replace(QChar(separator_), QChar(other_));
        entry.Value.reset();
        return entry;
      }
    }
    return FromPattern(rng_.Pick(BadTexts));
  }

  Entry FromPattern(const Pattern& pattern) {
    QString text = QString::fromUtf8(pattern.Text);
    text.replace(QLatin1Char('S'), QChar(separator_)).replace(QLatin1Char('O'), QChar(other_));
    Entry entry{text, std::nullopt};
    if (pattern.Grammatical) {
      QString plain = text.trimmed();
      plain.replace(QChar(separator_), QLatin1Char('.'));
      entry.Value = PlainValue(plain.toStdString());
    }
    return entry;
  }

  // A number spelt in one of the forms a user might choose, with the current separator.
  Entry Number(double value) {
    char core[64];
    switch (rng_.Weighted({55, 20, 10, 10, 5})) {
      case 0:
        std::snprintf(core, sizeof core, "%.*f", rng_.Below(5), value);
        break;
      case 1: {
        const char* const format = rng_.Chance(0.5) ? "%.*e" : "%.*E";
        std::snprintf(core, sizeof core, format, rng_.Below(6), value);
        break;
      }
      case 2:
        std::snprintf(core, sizeof core, "%.0f.", std::trunc(value));  // "12."
        break;
      case 3:
        std::snprintf(core, sizeof core, "%.*g", 1 + rng_.Below(17), value);
        break;
      default:
        std::snprintf(core, sizeof core, "%.17g", value);
        break;
    }
    std::string plain = core;
    if (plain.starts_with("0.") && rng_.Chance(0.3)) {
      plain.erase(0, 1);  // ".5"
    }
    if (rng_.Chance(0.05)) {
      plain.insert(0, "00");
    }
    std::string lead, trail;
    if (rng_.Chance(0.1)) {
      lead = std::string(static_cast<std::size_t>(1 + rng_.Below(2)), ' ');
    }
    if (rng_.Chance(0.1)) {
      trail = std::string(static_cast<std::size_t>(1 + rng_.Below(2)), ' ');
    }
    if (rng_.Chance(0.05)) {
      plain.insert(0, "+");
    }
    return FromPlain(plain, lead, trail);
  }

  Entry FromPlain(const std::string& plain, const std::string& lead, const std::string& trail) {
    QString text = QString::fromStdString(plain);
    text.replace(QLatin1Char('.'), QChar(separator_));
    return {QString::fromStdString(lead) + text + QString::fromStdString(trail), PlainValue(plain)};
  }

  Rng rng_;
  // The screen-reader presses and Esc draw from a stream of their own, and the lesson's commands
  // and keys from another, so that the rest of a seed's sequence stays as it was before they
  // joined (the lesson's steps change nothing, so they only push its later steps on).
  Rng extra_;
  Rng lesson_;
  char16_t separator_;
  char16_t other_;
  ExpectedWindow model_;
  int fillAt_ = 0;
  bool filling_ = false;
  int pressesWhenFull_ = 0;
};

}  // namespace

Sequence MakeSequence(std::uint64_t seed, int stepCount) {
  Sequence sequence;
  sequence.Separator = seed % 2 == 0 ? u'.' : u',';
  StepMaker maker(seed, sequence.Separator);
  sequence.Steps = maker.Make(stepCount);
  return sequence;
}
