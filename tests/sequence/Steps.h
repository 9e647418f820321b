// The user actions of a command sequence: typing into the two input fields, picking a colour,
// clicking a button, pressing one as a screen reader does, and the two actions that tick the
// animation box for a moment. A step's command may be interrupted: by screen-reader presses
// during its trace or while the box it opened is shown, and by Esc during its trace. A typed text
// carries what it means as a number, decided where the text was made (never by the program's
// own reader), so that the expected outcome of Calculate can be worked out without it.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "platform/numbers/Extended.h"

// A text for an input field and its meaning: the value in extended precision, or none when the
// text is not a number in the number-text form (or lies beyond the extended range).
struct Entry {
  QString Text;
  std::optional<Extended> Value;
};

enum class Action {
  TypeSpeed,        // replaces the text of Edit1 with Speed
  TypeAngle,        // replaces the text of Edit2 with Angle
  PickColour,       // picks item Colour of ComboBox1
  Click,            // clicks Button1 … Button9 where it lies in the window
  TickedClick,      // ticks CheckBox1, clicks Button2 … Button9, unticks it
  AnimatedFlight,   // ticks CheckBox1, types Speed and Angle, clicks Button1, unticks it
  AccessiblePress,  // presses Button1 … Button9 through the accessibility action interface
};

struct Step {
  Action Kind = Action::Click;
  Entry Speed;
  Entry Angle;
  int Button = 1;      // 1 … 9
  int Colour = 0;      // 0 … 10
  bool Paste = false;  // the text is put in at once (a paste) rather than typed key by key
  // Buttons pressed through the accessibility interface in the middle of the step's command:
  // during its trace, or while a box that it opened is shown. None of them may reach the window.
  std::vector<int> Meanwhile;
  bool Esc = false;  // Esc during the step's trace: the trace finishes at once, with its result
};

// One step as a line of the failure report, e.g. `type Edit1 "1e-170"` or `click Button5`.
std::string Describe(const Step& step);

// The eleven colour names of ComboBox1, in the order of its items.
inline constexpr int ColourCount = 11;
extern const char* const ColourNames[ColourCount];

// A whole sequence: the decimal separator it is typed with, and its steps.
struct Sequence {
  char16_t Separator = u'.';
  std::vector<Step> Steps;
};

// The value of a text in plain form ("." as separator, no surrounding spaces) that follows the
// number grammar: read by the C library, independently of the program's reader. A mantissa of
// the separator alone reads as 0. None for a value beyond the extended range.
std::optional<Extended> PlainValue(const std::string& plain);
