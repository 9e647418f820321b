// The user actions of a command sequence: typing into the two input fields, picking a colour,
// clicking a button, pressing one as a screen reader does, the two actions that tick the
// animation box for a moment, and the lesson's commands on the plot, by shortcut or from the
// context menu. A step's command may be interrupted: by screen-reader presses and the lesson's
// keys during its trace or while the box it opened is shown, and by Esc during its trace. A typed
// text carries what it means as a number, decided where the text was made (never by the program's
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
  Lesson,           // runs lesson command Lesson by the way Route says
};

// The lesson's commands, in the order of the context menu; Dismissed closes the menu unchosen.
enum class LessonCommand {
  CopyTable,
  SaveTable,
  CopyPlot,
  SavePlot,
  Print,
  CommandsHelp,
  Dismissed
};
inline constexpr int LessonCommandCount = 7;
// The five with a shortcut come first.
inline constexpr int LessonShortcutCount = 5;

// How a lesson command is reached: its shortcut pressed in the focused control, or the context
// menu, opened by a right-click on the plot, by the Menu key or by Shift+F10 in the focused
// control, and the command's item then clicked (by the mouse) or chosen with the arrow keys and
// Enter (after the Menu key).
enum class LessonRoute { Shortcut, RightClick, MenuKey, ShiftF10 };

// The lesson's keys pressed in the middle of another command: the five shortcuts, then the two
// keys that open the context menu.
inline constexpr int LessonKeyCount = 7;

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
  // The lesson's keys (0 … LessonKeyCount − 1) pressed in the middle of the step's command, as
  // Meanwhile; none may run a command or open the menu.
  std::vector<int> MeanwhileKeys;
  LessonCommand Lesson = LessonCommand::CopyTable;
  LessonRoute Route = LessonRoute::Shortcut;
  bool Esc = false;  // Esc during the step's trace: the trace finishes at once, with its result
};

// One step as a line of the failure report, e.g. `type Edit1 "1e-170"` or `click Button5`.
std::string Describe(const Step& step);

// A lesson key's name as the report gives it, e.g. "Ctrl+Shift+C" or "Menu".
const char* LessonKeyName(int key);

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
