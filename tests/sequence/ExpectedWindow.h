// What the main window should show and hold after each user action, worked out from the
// window's rules alone: the flight history (all 101 rows, also those not stored), the display
// flags, the enabled buttons, the four fields, the boxes a step opens and how its plot is drawn.
// It shares no code with the window; it uses only the flight formulas, the roundings and the
// number writer of the lower layers, and reads typed texts through their Entry meaning.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Steps.h"

struct ExpectedRow {
  double Speed = 0.0;   // [m/s]
  double Angle = 0.0;   // [rad]
  double ScaleX = 0.0;  // [px/m]
  double ScaleY = 0.0;  // [px/m]
};

struct ExpectedBox {
  enum Kind { Message, ErrorReport };
  Kind Type;
  QString Text;
  bool Whole = true;  // false: the box's text begins with Text
};

// What a lesson command hands to the output: the table as text, the plot as an image, a file
// with the suggested name, or a printed page.
// In the order of OutputCall::Kind (tests/support/RecordingOutput.h).
struct ExpectedOutput {
  enum Kind { Text, Image, File, Page };
  Kind Type;
  QString Name;  // the file's suggested name
};

// How a step leaves the plot.
enum class PlotRecipe {
  Unchanged,               // as before the step
  Empty,                   // no surface
  AxesOnly,                // cleared, then the axes
  LabelsGridTrajectories,  // Calculate, Previous, maximum height and range
  GridTrajectoriesLabels,  // Next
  LabelsTrajectoriesGrid,  // markup on
  LabelsTrajectories,      // markup off
};

struct Outcome {
  PlotRecipe Plot = PlotRecipe::Unchanged;
  int ScaleRow = 0;   // the row whose scales the labels and trajectories use
  int Drawn = 0;      // trajectories 0 … Drawn − 1 are drawn
  bool Grid = false;  // the grid is among the layers
  std::vector<ExpectedBox> Boxes;
  std::vector<ExpectedOutput> Outputs;
  bool Animates = false;  // the step traces a trajectory in motion
};

// A deliberate slip in the expectation, so that the shrinking of a failure can be tested on a
// fault whose shortest step list is known.
enum class PlantedSlip { None, ClearKeepsPrevious };

class ExpectedWindow {
 public:
  static constexpr int Rows = 101;
  static constexpr int ButtonCount = 9;

  explicit ExpectedWindow(char16_t separator, PlantedSlip slip = PlantedSlip::None);

  // Applies one step and tells what it opens and how it leaves the plot.
  Outcome Apply(const Step& step);

  // Whether a click at ButtonN's place reaches it: the button is enabled and not under the help.
  bool Reaches(int button) const;

  std::array<ExpectedRow, Rows> Table{};
  std::array<std::string, Rows> Colours{};
  int Count = 0;
  int Current = 0;
  bool MarkupOn = false;
  bool HelpHidden = true;
  std::array<bool, ButtonCount> Enabled{true,  false, false, false, false,
                                        false, false, false, true};
  Entry Speed{QStringLiteral("10"), 10.0L};
  Entry Angle{QStringLiteral("45"), 45.0L};
  QString Height = QStringLiteral("0");
  QString Range = QStringLiteral("0");
  int Colour = 0;
  bool Ticked = false;  // the sequence starts with CheckBox1 unticked

 private:
  void Calculate(Outcome& outcome);
  void Previous(Outcome& outcome);
  void Next(Outcome& outcome);
  void ByMaximum(Outcome& outcome, bool byHeight);
  void Clear(Outcome& outcome);
  void Markup(Outcome& outcome, bool on);
  void Lesson(const Step& step, Outcome& outcome) const;
  void Redraw(Outcome& outcome, PlotRecipe recipe) const;
  void StepForwardButtons();
  void ShowSelected();
  void Press(int button, Outcome& outcome);  // a click where the button lies
  void Run(int button, Outcome& outcome);    // the button's command

  bool& Button(int n) { return Enabled[static_cast<std::size_t>(n - 1)]; }

  char16_t separator_;
  PlantedSlip slip_;
};

// The texts of the three input messages and of the full history.
extern const QString OutOfRangeMessage;
extern const QString TooFastMessage;
extern const QString NotANumberMessage;
extern const QString HistoryFullMessage;
// The lesson's two boxes: the flights table is empty; the list of the commands (its beginning).
extern const QString EmptyTableMessage;
extern const QString CommandsBoxBeginning;
