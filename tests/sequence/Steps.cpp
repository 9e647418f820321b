#include "Steps.h"

#include <QByteArray>

#include <clocale>
#include <cmath>
#include <cstdlib>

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

std::string Describe(const Step& step) {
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
  }
  return "?";
}

std::optional<long double> PlainValue(const std::string& plain) {
#ifndef _WIN32
  // The C locale, whatever the program set for the process.
  static const locale_t C = newlocale(LC_ALL_MASK, "C", locale_t{});
#endif
  const std::size_t exponent = plain.find_first_of("eE");
  const std::string mantissa = plain.substr(0, exponent);
  if (mantissa.find_first_of("0123456789") == std::string::npos) {
    return mantissa.starts_with('-') ? -0.0L : 0.0L;
  }
#ifdef _WIN32
  // Windows has no strtold_l; there the toolkit leaves the process in the C locale.
  const long double value = std::strtold(plain.c_str(), nullptr);
#else
  const long double value = strtold_l(plain.c_str(), nullptr, C);
#endif
  if (std::isinf(value)) {
    return std::nullopt;
  }
  return value;
}
