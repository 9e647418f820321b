#include "ExpectedWindow.h"

#include <cfloat>

#include "model/FlightFormulas.h"
#include "platform/numbers/Extended.h"
#include "platform/numbers/NumberText.h"

const QString OutOfRangeMessage = QStringLiteral(
    "Неверные значения скорости v и угла а! V - величина положительная а - угол первой "
    "четверти: 0<a<90");
const QString TooFastMessage = QStringLiteral(
    "7900 м/сек - это первая космическая скорость для предметов на Земле! При бо'льшей "
    "скорости он покинет нашу планету.");
const QString NotANumberMessage = QStringLiteral("Неправильный ввод данных");
const QString HistoryFullMessage = QStringLiteral(
    "Достигнуто наибольшее число траекторий: 101. Нажмите «Очистить», чтобы начать заново.");

const QString EmptyTableMessage =
    QStringLiteral("Таблица полётов пуста: ещё не рассчитано ни одного полёта.");
const QString CommandsBoxBeginning = QStringLiteral("Команды графика");

namespace {

const QString DivisionByZeroReport = QStringLiteral("Floating point division by zero.");
const QString OverflowReport = QStringLiteral("Floating point overflow.");

// A store into a double: none when the value rounds beyond the largest double, that is from
// DBL_MAX plus half its last place on (the tie rounds up, DBL_MAX's significand being odd).
std::optional<double> Stored(Extended x) {
  const Extended overflowFrom = Extended(DBL_MAX) + 0x1p970L;
  if (x >= overflowFrom || x <= -overflowFrom) {
    return std::nullopt;
  }
  return static_cast<double>(x);
}

QString Written(Extended value, char16_t separator) {
  return QString::fromStdU16String(WriteNumber(value, separator));
}

// What a field written by a browsing command means when Calculate reads it back.
Entry WrittenEntry(const QString& text, char16_t separator) {
  QString plain = text;
  plain.replace(QChar(separator), QLatin1Char('.'));
  return {text, PlainValue(plain.toStdString())};
}

// The flight with the greatest value: the best so far starts as flight 0's value stored as a
// double; a later flight whose unstored value is strictly greater takes over.
int ByGreatest(const std::array<ExpectedRow, ExpectedWindow::Rows>& table, int count,
               Extended (*value)(double, double)) {
  double best = static_cast<double>(value(table[0].Speed, table[0].Angle));
  int selected = 0;
  for (int i = 1; i < count; ++i) {
    const Extended candidate = value(table[i].Speed, table[i].Angle);
    if (candidate > best) {
      best = static_cast<double>(candidate);
      selected = i;
    }
  }
  return selected;
}

}  // namespace

ExpectedWindow::ExpectedWindow(char16_t separator, PlantedSlip slip)
    : separator_(separator), slip_(slip) {}

bool ExpectedWindow::Reaches(int button) const {
  // The help memo covers every button but Button9 while it is shown.
  return Enabled[static_cast<std::size_t>(button - 1)] && (HelpHidden || button == 9);
}

Outcome ExpectedWindow::Apply(const Step& step) {
  Outcome outcome;
  switch (step.Kind) {
    case Action::TypeSpeed:
      Speed = step.Speed;
      break;
    case Action::TypeAngle:
      Angle = step.Angle;
      break;
    case Action::PickColour:
      Colour = step.Colour;
      break;
    case Action::Click:
      Press(step.Button, outcome);
      break;
    case Action::TickedClick:
      Ticked = true;
      Press(step.Button, outcome);
      Ticked = false;
      break;
    case Action::AnimatedFlight:
      Ticked = true;
      Speed = step.Speed;
      Angle = step.Angle;
      Press(1, outcome);
      Ticked = false;
      break;
    case Action::AccessiblePress:
      // A screen reader presses the button itself, also under the help memo; only a disabled
      // button refuses.
      if (Enabled[static_cast<std::size_t>(step.Button - 1)]) {
        Run(step.Button, outcome);
      }
      break;
    case Action::Lesson:
      Lesson(step, outcome);
      break;
  }
  // Presses and the lesson's keys in the middle of the step's command, and Esc during its trace,
  // change nothing: one command runs at a time, no menu opens meanwhile, and a finished trace
  // ends as one that ran its time.
  return outcome;
}

void ExpectedWindow::Press(int button, Outcome& outcome) {
  if (!Reaches(button)) {
    return;  // a disabled button ignores the click; the memo takes a click on a covered one
  }
  Run(button, outcome);
}

void ExpectedWindow::Run(int button, Outcome& outcome) {
  switch (button) {
    case 1:
      Calculate(outcome);
      break;
    case 2:
      Clear(outcome);
      break;
    case 3:
      Previous(outcome);
      break;
    case 4:
      Next(outcome);
      break;
    case 5:
      ByMaximum(outcome, true);
      break;
    case 6:
      ByMaximum(outcome, false);
      break;
    case 7:
      Markup(outcome, true);
      break;
    case 8:
      Markup(outcome, false);
      break;
    case 9:
      HelpHidden = !HelpHidden;
      break;
    default:
      break;
  }
}

void ExpectedWindow::Calculate(Outcome& outcome) {
  // A full history takes no press at all: nothing is cleared, written or changed.
  if (Count >= Rows) {
    outcome.Boxes.push_back({ExpectedBox::Message, HistoryFullMessage});
    return;
  }
  outcome.Plot = PlotRecipe::AxesOnly;
  Colours[static_cast<std::size_t>(Count)] = ColourNames[Colour];
  const auto reject = [&outcome](const QString& text) {
    outcome.Boxes.push_back({ExpectedBox::Message, text});
  };

  // The input block: the speed, then the angle, each a number that a double can hold.
  const std::optional<double> speed = Speed.Value ? Stored(*Speed.Value) : std::nullopt;
  if (!speed) {
    return reject(NotANumberMessage);
  }
  if (!Angle.Value) {
    return reject(NotANumberMessage);
  }
  const Extended degrees = *Angle.Value;
  const std::optional<double> angle = Stored((degrees * Pi) / 180);  // [rad]
  if (!angle) {
    return reject(NotANumberMessage);
  }
  if (!(*speed > 0 && degrees > 0 && degrees < 90)) {
    return reject(OutOfRangeMessage);
  }
  if (!(*speed < 7900)) {
    return reject(TooFastMessage);
  }
  ExpectedRow& row = Table[static_cast<std::size_t>(Count)];
  row.Speed = *speed;
  row.Angle = *angle;

  // Unguarded: a range or height too small for its scale factor ends the command with a report.
  const auto scale = [&outcome](Extended pixels, double length) -> std::optional<double> {
    if (length == 0) {
      outcome.Boxes.push_back({ExpectedBox::ErrorReport, DivisionByZeroReport});
      return std::nullopt;
    }
    const std::optional<double> factor = Stored(pixels / length);
    if (!factor) {
      outcome.Boxes.push_back({ExpectedBox::ErrorReport, OverflowReport});
    }
    return factor;
  };
  const double range = static_cast<double>(FlightRange(row.Speed, row.Angle));
  const std::optional<double> scaleX = scale(760, range);
  if (!scaleX) {
    return;
  }
  row.ScaleX = *scaleX;
  Range = Written(DisplayRound(range), separator_);
  const double height = static_cast<double>(FlightHeight(row.Speed, row.Angle));
  const std::optional<double> scaleY = scale(400, height);
  if (!scaleY) {
    return;
  }
  row.ScaleY = *scaleY;
  Height = Written(DisplayRound(height), separator_);

  outcome.Plot = PlotRecipe::LabelsGridTrajectories;
  outcome.ScaleRow = Count;
  outcome.Drawn = Count + 1;
  outcome.Grid = MarkupOn;
  outcome.Animates = Ticked;

  Button(3) = Count >= 1;
  ++Count;
  Current = Count - 1;
  Button(5) = Button(6) = Button(2) = Button(7) = true;
  Button(4) = false;  // the new flight is the last one
}

// A browsing redraw: every stored flight at the selected one's scales, the grid if it is on.
void ExpectedWindow::Redraw(Outcome& outcome, PlotRecipe recipe) const {
  outcome.Plot = recipe;
  outcome.ScaleRow = Current;
  outcome.Drawn = Count;
  outcome.Grid = MarkupOn;
}

// The buttons after Next and after the maximum commands.
void ExpectedWindow::StepForwardButtons() {
  if (Current >= Count - 1) {
    Button(4) = false;
  }
  if (Current > 0) {
    Button(3) = true;
  }
}

void ExpectedWindow::Previous(Outcome& outcome) {
  if (Current - 1 < 0 || Current - 1 >= Count) {
    return;  // no stored flight before the selected one: nothing happens
  }
  --Current;
  Redraw(outcome, PlotRecipe::LabelsGridTrajectories);
  if (Current == 0) {
    Button(3) = false;
  }
  if (Current < Count - 1) {
    Button(4) = true;
  }
  ShowSelected();
}

void ExpectedWindow::Next(Outcome& outcome) {
  if (Current + 1 < 0 || Current + 1 >= Count) {
    return;  // no stored flight after the selected one: nothing happens
  }
  ++Current;
  Redraw(outcome, PlotRecipe::GridTrajectoriesLabels);
  StepForwardButtons();
  ShowSelected();
}

void ExpectedWindow::ByMaximum(Outcome& outcome, bool byHeight) {
  if (Count < 1) {
    return;
  }
  Current = ByGreatest(Table, Count, byHeight ? FlightHeight : FlightRange);
  Redraw(outcome, PlotRecipe::LabelsGridTrajectories);
  StepForwardButtons();
  ShowSelected();
}

void ExpectedWindow::Clear(Outcome& outcome) {
  outcome.Plot = PlotRecipe::Empty;
  Count = 0;
  Current = 0;
  Button(5) = Button(6) = Button(2) = Button(7) = false;
  if (slip_ != PlantedSlip::ClearKeepsPrevious) {
    Button(3) = false;
  }
  Button(4) = false;
}

void ExpectedWindow::Markup(Outcome& outcome, bool on) {
  outcome.Plot = on ? PlotRecipe::LabelsTrajectoriesGrid : PlotRecipe::LabelsTrajectories;
  outcome.ScaleRow = Current;
  outcome.Drawn = Count;
  outcome.Grid = on;
  MarkupOn = on;
  Button(7) = !on;
  Button(8) = on;
}

// The lesson's commands change nothing of the window: each hands its result to the output, or
// shows its box. The table's three need a stored flight; the plot's two take whatever it shows,
// also an empty plot. Their shortcuts work from every control, also under the help memo, which
// covers the plot only for the mouse: a right-click there opens the memo's own menu, which is
// closed again.
void ExpectedWindow::Lesson(const Step& step, Outcome& outcome) const {
  if (step.Route == LessonRoute::RightClick && !HelpHidden) {
    return;
  }
  const auto table = [&](ExpectedOutput output) {
    if (Count == 0) {
      outcome.Boxes.push_back({ExpectedBox::Message, EmptyTableMessage});
    } else {
      outcome.Outputs.push_back(output);
    }
  };
  switch (step.Lesson) {
    case LessonCommand::CopyTable:
      return table({ExpectedOutput::Text, {}});
    case LessonCommand::SaveTable:
      return table({ExpectedOutput::File, QStringLiteral("полёты.csv")});
    case LessonCommand::CopyPlot:
      outcome.Outputs.push_back({ExpectedOutput::Image, {}});
      return;
    case LessonCommand::SavePlot:
      outcome.Outputs.push_back({ExpectedOutput::File, QStringLiteral("график.png")});
      return;
    case LessonCommand::Print:
      return table({ExpectedOutput::Page, {}});
    case LessonCommand::CommandsHelp:
      if (step.Route != LessonRoute::Shortcut) {  // it has no shortcut
        outcome.Boxes.push_back({ExpectedBox::Message, CommandsBoxBeginning, false});
      }
      return;
    case LessonCommand::Dismissed:
      return;
  }
}

void ExpectedWindow::ShowSelected() {
  const ExpectedRow& row = Table[static_cast<std::size_t>(Current)];
  Range = Written(DisplayRound(static_cast<double>(FlightRange(row.Speed, row.Angle))), separator_);
  Height =
      Written(DisplayRound(static_cast<double>(FlightHeight(row.Speed, row.Angle))), separator_);
  Speed = WrittenEntry(Written(row.Speed, separator_), separator_);
  const long long degrees = RadiansToWholeDegrees(row.Angle);
  Angle = {QString::number(degrees), Extended(degrees)};
}
