#include "Steps.h"

#include <QByteArray>

#include <algorithm>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <locale.h>

const char* const ColourNames[ColourCount] = {
    "Бирюзовый", "Зелено-голубой", "Зеленый",     "Каштановый", "Красный", "Оливковый",
    "Салатовый", "Синий",          "Темно-синий", "Фиолетовый", "Черный",
};

namespace {

// The text in double quotes, with tabs, line ends and other control characters escaped. Very
// long texts are cut in the middle, with their length noted, to keep the report readable.
std::string Quoted(const QString& text) {
  constexpr qsizetype Longest = 60;
  QString shown = text;
  QString note;
  if (text.size() > Longest) {
    shown = text.left(Longest / 2) + QStringLiteral("…") + text.right(Longest / 2);
    note = QStringLiteral(" (%1 characters)").arg(text.size());
  }
  std::string quoted = "\"";
  for (const QChar c : shown) {
    if (c == u'"' || c == u'\\') {
      quoted += '\\';
      quoted += static_cast<char>(c.unicode());
    } else if (c == u'\t') {
      quoted += "\\t";
    } else if (c == u'\n') {
      quoted += "\\n";
    } else if (c.unicode() < 0x20) {
      quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toStdString();
    } else {
      quoted += QString(c).toStdString();
    }
  }
  return quoted + "\"" + note.toStdString();
}

std::string Typed(const Step& step) {
  return step.Paste ? "paste" : "type";
}

}  // namespace

const char* LessonKeyName(int key) {
  static const char* const names[LessonKeyCount] = {
      "Ctrl+Shift+C", "Ctrl+Shift+S", "Ctrl+Shift+G", "Ctrl+S", "Ctrl+P", "Menu", "Shift+F10",
  };
  return names[key];
}

namespace {

std::string Interruptions(const Step& step) {
  std::string told;
  if (!step.Meanwhile.empty()) {
    told += " (meanwhile pressed through accessibility:";
    for (const int b : step.Meanwhile) {
      told += " Button" + std::to_string(b);
    }
    told += ")";
  }
  if (!step.MeanwhileKeys.empty()) {
    told += " (meanwhile pressed:";
    for (const int key : step.MeanwhileKeys) {
      told += std::string(" ") + LessonKeyName(key);
    }
    told += ")";
  }
  if (step.Esc) {
    told += " (Esc during the trace)";
  }
  return told;
}

std::string LessonDone(const Step& step) {
  static const char* const items[LessonCommandCount] = {
      "CopyTableAction", "SaveTableAction",    "CopyPlotAction", "SavePlotAction",
      "PrintAction",     "CommandsHelpAction", "no item (Esc)",
  };
  const int command = static_cast<int>(step.Lesson);
  switch (step.Route) {
    case LessonRoute::Shortcut:
      return std::string("press ") + LessonKeyName(command);
    case LessonRoute::RightClick:
      return std::string("right-click the plot, click ") + items[command];
    case LessonRoute::MenuKey:
      return std::string("press Menu, choose ") + items[command] + " with the arrow keys";
    case LessonRoute::ShiftF10:
      return std::string("press Shift+F10, click ") + items[command];
  }
  return "?";
}

std::string WhatIsDone(const Step& step) {
  const std::string button = "Button" + std::to_string(step.Button);
  switch (step.Kind) {
    case Action::TypeSpeed:
      return Typed(step) + " Edit1 " + Quoted(step.Speed.Text);
    case Action::TypeAngle:
      return Typed(step) + " Edit2 " + Quoted(step.Angle.Text);
    case Action::PickColour:
      return "pick colour " + std::to_string(step.Colour) + " \"" + ColourNames[step.Colour] + "\"";
    case Action::Click:
      return "click " + button;
    case Action::TickedClick:
      return "tick CheckBox1, click " + button + ", untick CheckBox1";
    case Action::AnimatedFlight:
      return "tick CheckBox1, type Edit1 " + Quoted(step.Speed.Text) + " and Edit2 " +
             Quoted(step.Angle.Text) + ", click Button1, untick CheckBox1";
    case Action::AccessiblePress:
      return "press " + button + " through accessibility";
    case Action::Lesson:
      return LessonDone(step);
  }
  return "?";
}

}  // namespace

std::string Describe(const Step& step) {
  return WhatIsDone(step) + Interruptions(step);
}

namespace {

// The text read by the C library in the C locale, whatever the program set for the process.
long double ReadInCLocale(const std::string& plain) {
#ifdef _WIN32
  // Windows has no strtold_l; there the toolkit leaves the process in the C locale.
  return std::strtold(plain.c_str(), nullptr);
#else
  static const locale_t C = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtold_l(plain.c_str(), nullptr, C);
#endif
}

// The text's value rounded once to the nearest Extended, ties to even; none beyond the extended
// range. Where long double is the x87 format, strtold gives it. Where long double is wider
// (binary128 on arm64), strtold rounded down and rounded up brackets the exact value between
// neighbours of that format, and the rounding to a 64-bit significand is done here with exact
// steps: every tie of the x87 format is a value of the wider one, so only a bracket end can be a
// tie, and when the lower end is one while the text is not exact, the value lies above it.
std::optional<Extended> NearestExtended(const std::string& plain) {
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    const long double value = ReadInCLocale(plain);
    if (std::isinf(value)) {
      return std::nullopt;
    }
    return value;
  } else {
    const int mode = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    const long double down = ReadInCLocale(plain);
    std::fesetround(FE_UPWARD);
    const long double up = ReadInCLocale(plain);
    std::fesetround(mode);
    const bool negative = std::signbit(down);
    const long double low = std::min(std::fabs(down), std::fabs(up));
    if (std::isinf(low)) {
      return std::nullopt;
    }
    // low = f × 2^e with f in [1/2, 1): normal in the x87 format from e = −16381 on, where the
    // last place is 2^(e − 64); below, the subnormals' last place is 2^−16445.
    int e = 0;
    std::frexp(low, &e);
    const int shift = e >= -16381 ? 64 - e : 16445;
    const long double scaled = std::ldexp(low, shift);  // exact
    long double significand = std::nearbyint(scaled);   // halves to even
    if (down != up && scaled - std::floor(scaled) == 0.5L) {
      significand = std::floor(scaled) + 1;
    }
    const long double magnitude = std::ldexp(significand, -shift);
    const long double largest = std::ldexp(static_cast<long double>(~std::uint64_t{0}), 16320);
    if (magnitude > largest) {
      return std::nullopt;
    }
    return Extended(negative ? -magnitude : magnitude);  // exact
  }
}

}  // namespace

std::optional<Extended> PlainValue(const std::string& plain) {
  const std::size_t exponent = plain.find_first_of("eE");
  const std::string mantissa = plain.substr(0, exponent);
  if (mantissa.find_first_of("0123456789") == std::string::npos) {
    return mantissa.starts_with('-') ? -0.0L : 0.0L;
  }
  return NearestExtended(plain);
}
