/*
 * Plays a sequence of user steps on a real window and, after each step, compares that window with
 * an ExpectedWindow given the same step. RunSequence puts recorders in place of the boxes, the
 * lesson's output and the tick counter, then for each step arranges interruptions, performs it
 * with synthetic events, applies it to the model and lets Checker compare the two. The first
 * difference ends the run and is returned with the index of its step. The recorders are emptied
 * before each step, because the checks take whatever they hold as that step's own. Coverage is
 * tallied from the model's state before and after the step.
 */
#include "SequenceRunner.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "app/lesson/LessonOutput.h"
#include "app/window/Controls.h"
#include "app/window/body.h"
#include "model/FlightHistory.h"
#include "platform/clock/TickCounter.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/Application.h"
#include "platform/shell/MessageBox.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "plot/Redraw.h"
#include "tests/support/FreshWindow.h"
#include "tests/support/RecordingOutput.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/WindowFixture.h"

namespace {

// Every box is answered at once and noted; every reading of the counter is 50 ms after the one
// before, so every dot of an animation waits one reading.
constexpr std::uint32_t TickStep = 50;  // [ms]

// The quotes keep an empty text visible in a failure's description, as "".
std::string Text(const QString& text) {
  return "\"" + text.toStdString() + "\"";
}

std::string KindName(bool message) {
  return message ? "message" : "error report";
}

// n is the number in the button's name and must be from 1 to 9: Button9 is buttons[8].
QPushButton* ButtonOf(TForm1& form, int n) {
  QPushButton* const buttons[] = {form.Button1, form.Button2, form.Button3,
                                  form.Button4, form.Button5, form.Button6,
                                  form.Button7, form.Button8, form.Button9};
  return buttons[n - 1];
}

// A left click at the middle of a control, delivered to the window, so that it reaches
// whatever lies topmost there (the help memo, when it covers the control).
void ClickWhereItLies(TForm1& form, QWidget* control) {
  // The click goes to the window's handle and not to the control, since a click sent to the widget
  // itself would skip the search for what lies on top. The point therefore has to be in the form's
  // coordinates.
  const QPoint at = control->mapTo(&form, control->rect().center());
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// Replaces a field's text: selects it all, then types key by key, or pastes it at once.
void Enter(QLineEdit* field, const QString& text, bool paste) {
  // With the old text selected, the first key typed or the paste replaces it.
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  if (paste) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // With nothing to paste, Delete empties the field whatever the paste did with the selection;
    // in a field already empty it changes nothing.
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
    }
  } else if (text.isEmpty()) {
    // An empty text sends no keys, so without Delete the selected old text would stay.
    QTest::keyClick(field, Qt::Key_Delete);
  } else {
    QTest::keyClicks(field, text);
  }
}

// A press through the accessibility action interface, as a screen reader makes it.
void PressAccessibly(TForm1& form, int button) {
  // The action goes straight to the button's own interface, so whatever covers the button plays no
  // part, as in the model's AccessiblePress. The click may land later: callers run
  // LandAcceptedPresses before they compare.
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(ButtonOf(form, button));
  control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The lesson's keys: the five shortcuts, then the Menu key and Shift+F10.
struct LessonKey {
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
};
// The shortcuts stand in the order of LessonCommand, because RunLesson uses the command's number
// as the index: Print is 4 and finds Ctrl+P. A step's MeanwhileKeys are indices into the same
// table.
const LessonKey LessonKeys[LessonKeyCount] = {
    {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_S, Qt::ControlModifier},
    {Qt::Key_P, Qt::ControlModifier},
    {Qt::Key_Menu, Qt::NoModifier},
    {Qt::Key_F10, Qt::ShiftModifier},
};
// MenuKey and ShiftF10 are positions in LessonKeys and must move with its entries.
constexpr int MenuKey = 5;
constexpr int ShiftF10 = 6;

// The context menu's items, in the order of LessonCommand.
const char* const LessonItems[] = {"CopyTableAction", "SaveTableAction", "CopyPlotAction",
                                   "SavePlotAction",  "PrintAction",     "CommandsHelpAction"};

// A lesson key pressed where the keyboard's input goes: the focused control.
void PressLessonKey(TForm1& form, int key) {
  // No widget may have the focus; the form itself then takes the key.
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused != nullptr ? focused : &form, LessonKeys[key].Key,
                  LessonKeys[key].Modifiers);
}

// Null when no popup is open, and also when the open popup is not a menu.
QMenu* ShownMenu() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A menu of a control's own (the help memo's, a field's) runs a loop of its own until it is
// closed; this closes it from within that loop, so that the step goes on. The lesson's menu is
// left to the step.
void CloseOtherMenus() {
  // A timer of 0 ms fires when an event loop next runs, which is the menu's own loop once it has
  // opened. It must therefore be set before the key or click that opens the menu; set afterwards,
  // it would never be reached while that loop holds the caller.
  QTimer::singleShot(0, [] {
    if (QMenu* menu = ShownMenu(); menu != nullptr && menu->objectName() != "LessonMenu") {
      menu->close();
    }
  });
}

// A lesson command by its route: the shortcut, or the context menu opened and its item clicked
// or chosen by the arrow keys and Enter; a menu that offers no such item is closed with Esc.
void RunLesson(TForm1& form, const Step& step) {
  const int command = static_cast<int>(step.Lesson);
  // Set before any input below, since the memo's own menu would otherwise hold the right-click.
  CloseOtherMenus();
  switch (step.Route) {
    case LessonRoute::Shortcut:
      // CommandsHelp has no shortcut. Its number is 5, which in LessonKeys is the Menu key, so
      // without this test the step would open a menu.
      if (command < LessonShortcutCount) {
        PressLessonKey(form, command);
      }
      return;
    case LessonRoute::RightClick:
      // While the help memo covers the plot, this click lands on the memo, and the timer set above
      // closes the menu it opens.
      QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier,
                        form.Image1->mapTo(&form, form.Image1->rect().center()));
      break;
    case LessonRoute::MenuKey:
    case LessonRoute::ShiftF10: {
      // In a text field these keys open the field's own menu; the lesson's opens from the
      // window's other controls, so a user in a field leaves it first (for the help button,
      // which is always there).
      QWidget* focused = QApplication::focusWidget();
      if (qobject_cast<QLineEdit*>(focused) != nullptr ||
          qobject_cast<QPlainTextEdit*>(focused) != nullptr) {
        form.Button9->setFocus(Qt::TabFocusReason);
      }
      PressLessonKey(form, step.Route == LessonRoute::MenuKey ? MenuKey : ShiftF10);
      break;
    }
  }
  // Lets a menu that opens through the event queue appear, and the pending timer run, before the
  // popup is looked up.
  QCoreApplication::processEvents();
  QMenu* menu = ShownMenu();
  // No lesson menu came up, as after a right-click on the help memo; the model expects nothing
  // from that step either.
  if (menu == nullptr) {
    return;
  }
  QAction* item = nullptr;
  // Dismissed names no item, so the search is skipped, item stays null and Esc closes the menu.
  if (step.Lesson != LessonCommand::Dismissed) {
    for (QAction* action : menu->actions()) {
      if (action->objectName() == QLatin1String(LessonItems[command])) {
        item = action;
      }
    }
  }
  if (item == nullptr) {
    QTest::keyClick(menu, Qt::Key_Escape);
  } else if (step.Route == LessonRoute::MenuKey) {
    // The limit of 12 presses ends the walk even if the highlight never reaches the item; Return
    // then acts on whatever is highlighted.
    for (int i = 0; i < 12 && menu->activeAction() != item; ++i) {
      QTest::keyClick(menu, Qt::Key_Down);
    }
    QTest::keyClick(menu, Qt::Key_Return);
  } else {
    // Right-click and Shift+F10 choose with the mouse, while the Menu key's route stays on the
    // keyboard, so both ways of choosing are exercised.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  }
  // Runs what the choice left in the event queue, so that its boxes and outputs are recorded
  // before the comparison.
  QCoreApplication::processEvents();
}

// The counterpart of ExpectedWindow::Apply: each kind of action must do to the widgets what that
// switch does to the model, or the two drift apart.
void Perform(TForm1& form, const Step& step) {
  switch (step.Kind) {
    case Action::TypeSpeed:
      Enter(form.Edit1, step.Speed.Text, step.Paste);
      break;
    case Action::TypeAngle:
      Enter(form.Edit2, step.Angle.Text, step.Paste);
      break;
    case Action::PickColour:
      form.ComboBox1->setCurrentIndex(step.Colour);
      break;
    case Action::Click:
      ClickWhereItLies(form, ButtonOf(form, step.Button));
      break;
    case Action::TickedClick:
      // click() toggles the box and does not set it. It is unticked between steps, so the first
      // click ticks it and the last one unticks it; the flags check reports a box left ticked.
      form.CheckBox1->click();
      ClickWhereItLies(form, ButtonOf(form, step.Button));
      form.CheckBox1->click();
      break;
    case Action::AnimatedFlight:
      form.CheckBox1->click();
      Enter(form.Edit1, step.Speed.Text, step.Paste);
      Enter(form.Edit2, step.Angle.Text, step.Paste);
      ClickWhereItLies(form, form.Button1);
      form.CheckBox1->click();
      break;
    case Action::AccessiblePress:
      // Only the request is made here; whether the button takes it depends on its being enabled,
      // not on the help memo.
      PressAccessibly(form, step.Button);
      // An accepted press clicks once the button has shown it pressed; a refused one leaves
      // it up.
      LandAcceptedPresses(form);
      break;
    case Action::Lesson:
      RunLesson(form, step);
      break;
  }
}

// Arranges the step's interruptions: its presses at the third reading of its trace and while any
// box it opens is shown, and Esc at the same reading. The lesson's keys come with the presses:
// during a trace as keys that arrive while it waits, while a box is shown at once. Returns a
// flag that tells, after the step, whether any of them came.
std::shared_ptr<bool> Interrupt(TForm1& form, const Step& step, SteppingTickCounter& ticks,
                                RecordingPresenter& boxes) {
  // The flag is shared because the callbacks that set it are kept in the counter, the presenter
  // and the event queue, and run after this function has returned.
  auto came = std::make_shared<bool>(false);
  // With nothing to arrange, both callbacks stay unset, as RunSequence leaves them after each
  // step.
  if (step.Meanwhile.empty() && step.MeanwhileKeys.empty() && !step.Esc) {
    return came;
  }
  // The step's keys are captured by value, so a queued call has its own copy. Own menus are dealt
  // with first, since a menu key pressed in a text field opens the field's menu, which would hold
  // up the rest.
  const auto keys = [&form, pressed = step.MeanwhileKeys, came] {
    CloseOtherMenus();
    for (const int key : pressed) {
      PressLessonKey(form, key);
    }
    *came = *came || !pressed.empty();
  };
  const auto presses = [&form, buttons = step.Meanwhile, keys, came](bool tracing) {
    for (const int b : buttons) {
      PressAccessibly(form, b);
    }
    *came = *came || !buttons.empty();
    if (tracing) {
      // Queued, the keys run when the trace next handles events and not inside the counter's
      // reading.
      QMetaObject::invokeMethod(qApp, keys, Qt::QueuedConnection);
    } else {
      keys();
    }
  };
  const bool esc = step.Esc;
  // Midway through the step's trace, at its third reading of the counter.
  const long midwayAt = ticks.Reads + 3;
  // With 40 readings taken before the step, this acts at reading 43 and at no other. A step that
  // reads the counter fewer than three times is not interrupted here, and the flag stays false
  // unless a box is shown.
  ticks.OnRead = [&form, presses, esc, came, midwayAt](long read) {
    if (read != midwayAt) {
      return;
    }
    presses(true);
    if (esc) {
      // The event queue takes ownership of the posted event and deletes it, so it must be made
      // with new.
      QCoreApplication::postEvent(form.Edit1,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      *came = true;
    }
  };
  // A recorded box is answered at once, so there is no later moment for queued keys: presses and
  // keys are both made while it is shown.
  boxes.WhileShown = [presses] { presses(false); };
  return came;
}

// The plot as the expectation says it is drawn, from the expected rows and colours.
QImage ExpectedPlot(const ExpectedWindow& model, const Outcome& outcome) {
  // The layers are separate functions because the recipes differ mainly in their order, and where
  // layers overlap the later one decides the pixel. The grid lies under the trajectories after
  // Next but over them after markup is switched on.
  PlotImage image;
  // One row's scales serve the whole plot. For AxesOnly, ScaleRow keeps its default 0, a valid
  // index whose scales are not used.
  const ExpectedRow& scales = model.Table[static_cast<std::size_t>(outcome.ScaleRow)];
  const auto labels = [&] { DrawScaleLabels(image, scales.ScaleX, scales.ScaleY); };
  const auto grid = [&] {
    if (outcome.Grid) {
      DrawExtraMarkup(image);
    }
  };
  // Each flight keeps its own colour, speed and angle but is drawn at the selected row's scales:
  // with flight 0 selected, flight 2 also uses row 0's.
  const auto trajectories = [&] {
    for (int i = 0; i < outcome.Drawn; ++i) {
      const ExpectedRow& flight = model.Table[static_cast<std::size_t>(i)];
      SelectPenColor(image, model.Colours[static_cast<std::size_t>(i)]);
      DrawFlight(image, 0, flight.Speed, flight.Angle, scales.ScaleX, scales.ScaleY);
    }
  };
  // Every recipe that draws begins with the axes, so AxesOnly adds nothing below. Unchanged and
  // Empty are settled in Checker::Plot before this function is called.
  DrawAxes(image);
  switch (outcome.Plot) {
    case PlotRecipe::LabelsGridTrajectories:
      labels();
      grid();
      trajectories();
      break;
    case PlotRecipe::GridTrajectoriesLabels:
      grid();
      trajectories();
      labels();
      break;
    case PlotRecipe::LabelsTrajectoriesGrid:
      labels();
      trajectories();
      grid();
      break;
    case PlotRecipe::LabelsTrajectories:
      labels();
      trajectories();
      break;
    case PlotRecipe::AxesOnly:
    case PlotRecipe::Unchanged:
    case PlotRecipe::Empty:
      break;
  }
  // A deep copy, because the local image ends with this function.
  return image.Surface().copy();
}

std::string FirstDifference(const QImage& expected, const QImage& actual) {
  // Tested first, so that the loops below can read the same coordinates in both images.
  if (expected.size() != actual.size() || expected.format() != actual.format()) {
    return "the surface has another size or format";
  }
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (expected.pixel(x, y) != actual.pixel(x, y)) {
        std::ostringstream out;
        // The coordinates are written before std::hex and stay decimal. The mask drops the alpha
        // byte and no zeros are padded: opaque blue, 0xFF0000FF, reads #ff. Pixels that differ
        // only in alpha would therefore print alike.
        out << "first differing pixel (" << x << ", " << y << "): expected #" << std::hex
            << (expected.pixel(x, y) & 0xFFFFFF) << ", shown #" << (actual.pixel(x, y) & 0xFFFFFF);
        return out.str();
      }
    }
  }
  return {};
}

// Stricter than ==, which takes 0.0 and -0.0 for equal.
bool SameRow(const FlightRow& actual, const ExpectedRow& expected) {
  // Bit for bit: the rows must hold exactly the stored doubles.
  return std::memcmp(&actual.Speed, &expected.Speed, sizeof(double)) == 0 &&
         std::memcmp(&actual.Angle, &expected.Angle, sizeof(double)) == 0 &&
         std::memcmp(&actual.ScaleX, &expected.ScaleX, sizeof(double)) == 0 &&
         std::memcmp(&actual.ScaleY, &expected.ScaleY, sizeof(double)) == 0;
}

std::string RowText(double speed, double angle, double scaleX, double scaleY) {
  std::ostringstream out;
  // Seventeen significant digits tell any two doubles apart, so rows that differ in the last bit
  // also print differently: 0.1 reads 0.10000000000000001.
  out.precision(17);
  out << "{Speed " << speed << ", Angle " << angle << ", ScaleX " << scaleX << ", ScaleY " << scaleY
      << "}";
  return out.str();
}

// Keeps references only, so the form and the recorders must outlive it, and each Check sees their
// state at that moment. The flight history and the two display flags are read from outside the
// form.
class Checker {
 public:
  Checker(TForm1& form, const RecordingPresenter& boxes, const RecordingOutput& output,
          const SteppingTickCounter& ticks)
      : form_(form), boxes_(boxes), output_(output), ticks_(ticks) {}

  // Compares everything after one step; the first difference found is returned.
  std::optional<Failure> Check(const ExpectedWindow& model, const Outcome& outcome,
                               const QImage& plotBefore, long readsBefore) {
    // The order decides which name a fault gets when it shows in several places: a flight that was
    // not stored is reported as history, not as a wrong plot.
    if (auto f = Invariants()) {
      return f;
    }
    if (auto f = Boxes(outcome)) {
      return f;
    }
    if (auto f = Outputs(model, outcome)) {
      return f;
    }
    if (auto f = HistoryRows(model)) {
      return f;
    }
    if (auto f = Buttons(model)) {
      return f;
    }
    if (auto f = Flags(model)) {
      return f;
    }
    if (auto f = Fields(model)) {
      return f;
    }
    if (auto f = Animation(outcome, readsBefore)) {
      return f;
    }
    return Plot(model, outcome, plotBefore);
  }

 private:
  // Step -1 means that no step is to blame; RunSequence puts in the index when the failure follows
  // one.
  static Failure Fail(std::string check, std::string detail) {
    return {-1, std::move(check), std::move(detail)};
  }

  std::optional<Failure> Invariants() const {
    const int count = History.FlightCount;
    const int current = History.CurrentFlight;
    if (count < 0 || count > MaxFlights) {
      return Fail("invariants", "FlightCount " + std::to_string(count) + " outside 0 … 101");
    }
    // An empty history must select 0; otherwise the selection lies in 0 … count − 1, so with three
    // flights it is 0, 1 or 2.
    if (count == 0 ? current != 0 : (current < 0 || current >= count)) {
      return Fail("invariants", "CurrentFlight " + std::to_string(current) +
                                    " is not a stored flight (FlightCount " +
                                    std::to_string(count) + ")");
    }
    return std::nullopt;
  }

  std::optional<Failure> Boxes(const Outcome& outcome) const {
    std::ostringstream out;
    // The sizes are compared first, and the loop stops as soon as same is false, so Shown is not
    // indexed past its end.
    bool same = boxes_.Shown.size() == outcome.Boxes.size();
    for (std::size_t i = 0; same && i < outcome.Boxes.size(); ++i) {
      const ExpectedBox& box = outcome.Boxes[i];
      same = (boxes_.Shown[i].Type == ShownBox::Message) == (box.Type == ExpectedBox::Message) &&
             (box.Whole ? boxes_.Shown[i].Text == box.Text
                        : boxes_.Shown[i].Text.startsWith(box.Text)) &&
             boxes_.Shown[i].Caption == ApplicationTitle();
    }
    if (!same) {
      out << "expected";
      for (const ExpectedBox& box : outcome.Boxes) {
        out << " [" << KindName(box.Type == ExpectedBox::Message) << " " << Text(box.Text)
            << (box.Whole ? "" : "…") << "]";
      }
      if (outcome.Boxes.empty()) {
        out << " no box";
      }
      out << "; opened";
      for (const ShownBox& box : boxes_.Shown) {
        out << " [" << KindName(box.Type == ShownBox::Message) << " " << Text(box.Text)
            << " captioned " << Text(box.Caption) << "]";
      }
      if (boxes_.Shown.empty()) {
        out << " no box";
      }
      return Fail("boxes", out.str());
    }
    if (QWidget* open = QApplication::activeModalWidget()) {
      return Fail("boxes", "a modal window is still open: " + open->objectName().toStdString());
    }
    // A menu left open would take the next step's clicks and keys, so it is reported with the step
    // that opened it.
    if (QWidget* open = QApplication::activePopupWidget()) {
      return Fail("boxes", "a menu is still open: " + open->objectName().toStdString());
    }
    return std::nullopt;
  }

  // What left through the lesson output in the step, in order: its kind and file name; the
  // table's text and page with a header line and a line for every stored flight; the plot's
  // image and page the very surface shown (when the plot is drawn).
  std::optional<Failure> Outputs(const ExpectedWindow& model, const Outcome& outcome) const {
    // Indexed by the kinds of both the expected and the recorded outputs; the number comparison
    // below relies on the same shared order.
    static const char* const kinds[] = {"text", "image", "file", "page"};
    std::ostringstream out;
    bool same = output_.Calls.size() == outcome.Outputs.size();
    for (std::size_t i = 0; same && i < outcome.Outputs.size(); ++i) {
      same = static_cast<int>(output_.Calls[i].Type) == static_cast<int>(outcome.Outputs[i].Type) &&
             output_.Calls[i].Name == outcome.Outputs[i].Name;
    }
    if (!same) {
      out << "expected";
      for (const ExpectedOutput& o : outcome.Outputs) {
        out << " [" << kinds[o.Type] << " " << Text(o.Name) << "]";
      }
      out << (outcome.Outputs.empty() ? " nothing" : "") << "; handed over";
      for (const OutputCall& call : output_.Calls) {
        out << " [" << kinds[call.Type] << " " << Text(call.Name) << "]";
      }
      out << (output_.Calls.empty() ? " nothing" : "");
      return Fail("output", out.str());
    }
    // For the text, line ends are counted, so the last line needs one too: two stored flights mean
    // three line ends.
    const qsizetype lines = model.Count + 1;
    const PlotImage& plot = form_.Image1->Picture;
    for (const OutputCall& call : output_.Calls) {
      if (call.Type == OutputCall::CopiedText && call.Text.count(u'\n') != lines) {
        return Fail("output", "the table's text has " + std::to_string(call.Text.count(u'\n')) +
                                  " lines; expected " + std::to_string(lines));
      }
      if (call.Type == OutputCall::PrintedPage && call.Lines.size() != lines) {
        return Fail("output", "the page's table has " + std::to_string(call.Lines.size()) +
                                  " lines; expected " + std::to_string(lines));
      }
      if (call.Type == OutputCall::CopiedImage && !plot.IsEmpty() &&
          call.Picture != plot.Surface()) {
        return Fail("output", "the plot handed over is not the plot shown: " +
                                  FirstDifference(plot.Surface(), call.Picture));
      }
      // The page paints the plot from its history and layers: drawn on an image of its own by
      // the window's drawing, they must give the plot shown.
      if (call.Type == OutputCall::PrintedPage) {
        PlotImage painted;
        const ShownPlot& shown = call.Page.Plot;
        // When the page shows neither flights nor bare axes, painted stays empty and agrees only
        // with an empty plot.
        if (shown.What == ShownPlot::Shows::Flights) {
          RedrawPlot(painted, call.Page.Flights, shown.Layers);
        } else if (shown.What == ShownPlot::Shows::AxesOnly) {
          DrawAxes(painted);
        }
        if (painted.IsEmpty() != plot.IsEmpty() ||
            (!plot.IsEmpty() && painted.Surface() != plot.Surface())) {
          return Fail("output", "the page's plot is not the plot shown: " +
                                    (plot.IsEmpty() || painted.IsEmpty()
                                         ? std::string("one of them is empty")
                                         : FirstDifference(plot.Surface(), painted.Surface())));
        }
      }
    }
    return std::nullopt;
  }

  std::optional<Failure> HistoryRows(const ExpectedWindow& model) const {
    if (History.FlightCount != model.Count || History.CurrentFlight != model.Current) {
      return Fail("history", "FlightCount " + std::to_string(History.FlightCount) +
                                 ", CurrentFlight " + std::to_string(History.CurrentFlight) +
                                 "; expected " + std::to_string(model.Count) + ", " +
                                 std::to_string(model.Current));
    }
    // Every row, the stored ones and those beyond: only row FlightCount is ever written.
    for (int i = 0; i < MaxFlights; ++i) {
      // Rows beyond the count matter because Clear resets the counts and leaves the rows, and a
      // calculation that ends with an error report has already stored its speed and angle.
      const FlightRow& row = History.FlightTable[static_cast<std::size_t>(i)];
      const ExpectedRow& expected = model.Table[static_cast<std::size_t>(i)];
      if (!SameRow(row, expected)) {
        return Fail("history",
                    "row " + std::to_string(i) + " holds " +
                        RowText(row.Speed, row.Angle, row.ScaleX, row.ScaleY) + "; expected " +
                        RowText(expected.Speed, expected.Angle, expected.ScaleX, expected.ScaleY));
      }
      // The colour is stored before the input is read, so even a press refused for its input
      // changes the entry at the count.
      if (History.FlightColors[static_cast<std::size_t>(i)] !=
          model.Colours[static_cast<std::size_t>(i)]) {
        return Fail("history", "colour " + std::to_string(i) + " is \"" +
                                   History.FlightColors[static_cast<std::size_t>(i)] +
                                   "\"; expected \"" + model.Colours[static_cast<std::size_t>(i)] +
                                   "\"");
      }
    }
    return std::nullopt;
  }

  std::optional<Failure> Buttons(const ExpectedWindow& model) const {
    // One digit per button, Button1 first: a fresh window gives 100000001.
    std::string shown, expected;
    for (int b = 1; b <= ExpectedWindow::ButtonCount; ++b) {
      shown += ButtonOf(form_, b)->isEnabled() ? '1' : '0';
      expected += model.Enabled[static_cast<std::size_t>(b - 1)] ? '1' : '0';
    }
    if (shown != expected) {
      return Fail("buttons", "enabled Button1…Button9 " + shown + "; expected " + expected);
    }
    return std::nullopt;
  }

  std::optional<Failure> Flags(const ExpectedWindow& model) const {
    if (ExtraMarkupOn != model.MarkupOn) {
      return Fail("flags", std::string("ExtraMarkupOn is ") + (ExtraMarkupOn ? "true" : "false"));
    }
    if (HelpHidden != model.HelpHidden) {
      return Fail("flags", std::string("HelpHidden is ") + (HelpHidden ? "true" : "false"));
    }
    // The memo's visibility is checked apart from HelpHidden, because the flag could change
    // without the memo following it.
    if (form_.Memo1->isVisible() != !model.HelpHidden) {
      return Fail("flags",
                  std::string("Memo1 is ") + (form_.Memo1->isVisible() ? "visible" : "hidden"));
    }
    const QString caption =
        model.HelpHidden ? QStringLiteral("О программе") : QStringLiteral("Назад");
    if (form_.Button9->text() != caption) {
      return Fail("flags",
                  "Button9 reads " + Text(form_.Button9->text()) + "; expected " + Text(caption));
    }
    if (form_.ComboBox1->currentIndex() != model.Colour) {
      return Fail("flags",
                  "ComboBox1 shows item " + std::to_string(form_.ComboBox1->currentIndex()));
    }
    if (form_.CheckBox1->isChecked() != model.Ticked) {
      return Fail("flags", "CheckBox1 is left ticked");
    }
    return std::nullopt;
  }

  std::optional<Failure> Fields(const ExpectedWindow& model) const {
    // The fields are compared as text, not as numbers, so the decimal separator and the rounding
    // must match as well.
    const std::pair<const QLineEdit*, QString> fields[] = {
        {form_.Edit1, model.Speed.Text},
        {form_.Edit2, model.Angle.Text},
        {form_.Edit3, model.Height},
        {form_.Edit4, model.Range},
    };
    const char* const names[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (fields[i].first->text() != fields[i].second) {
        return Fail("fields", std::string(names[i]) + " shows " + Text(fields[i].first->text()) +
                                  "; expected " + Text(fields[i].second));
      }
    }
    return std::nullopt;
  }

  std::optional<Failure> Animation(const Outcome& outcome, long readsBefore) const {
    // Readings of the counter are the sign of motion: a single one during the step counts as a
    // trace, so a command that draws at once must not read it.
    const bool animated = ticks_.Reads != readsBefore;
    if (animated != outcome.Animates) {
      return Fail("animation", outcome.Animates ? "the new trajectory was drawn at once"
                                                : "a trajectory was traced in motion");
    }
    return std::nullopt;
  }

  std::optional<Failure> Plot(const ExpectedWindow& model, const Outcome& outcome,
                              const QImage& before) const {
    const PlotImage& plot = form_.Image1->Picture;
    switch (outcome.Plot) {
      case PlotRecipe::Unchanged:
        // A null image stands for a plot that was empty before the step.
        if (plot.IsEmpty() != before.isNull()) {
          return Fail("plot", plot.IsEmpty() ? "the plot was emptied" : "the plot was drawn on");
        }
        if (!plot.IsEmpty() && plot.Surface() != before) {
          return Fail("plot", "the plot changed: " + FirstDifference(before, plot.Surface()));
        }
        return std::nullopt;
      case PlotRecipe::Empty:
        if (!plot.IsEmpty()) {
          return Fail("plot", "the plot still has a surface right after Clear");
        }
        return std::nullopt;
      // The remaining recipes all draw, so from here on a surface must exist.
      default:
        break;
    }
    if (plot.IsEmpty()) {
      return Fail("plot", "the plot is empty");
    }
    const QImage expected = ExpectedPlot(model, outcome);
    if (plot.Surface() != expected) {
      return Fail("plot", FirstDifference(expected, plot.Surface()));
    }
    return std::nullopt;
  }

  TForm1& form_;
  const RecordingPresenter& boxes_;
  const RecordingOutput& output_;
  const SteppingTickCounter& ticks_;
};

void Count(Coverage& covered, const ExpectedWindow& before, const ExpectedWindow& after,
           const Step& step, const Outcome& outcome, bool interrupted) {
  covered.MostFlights = std::max(covered.MostFlights, after.Count);
  // Lesson steps return early: their boxes must not reach the loop at the end, where the empty
  // table's message would be counted as an overflow.
  if (step.Kind == Action::Lesson) {
    covered.LessonOutputs += static_cast<int>(outcome.Outputs.size());
    covered.LessonBoxes += static_cast<int>(outcome.Boxes.size());
    return;
  }
  const bool accessible = step.Kind == Action::AccessiblePress;
  const bool pressed = step.Kind == Action::Click || step.Kind == Action::TickedClick || accessible;
  // Judged on the state before the step, since a command can disable its own button, as Clear does
  // with Button2. An accessible press needs only an enabled button; a click must also not land on
  // the help memo.
  const bool reached = accessible ? before.Enabled[static_cast<std::size_t>(step.Button - 1)]
                                  : pressed && before.Reaches(step.Button);
  covered.AccessiblePresses += accessible && reached ? 1 : 0;
  // The interruptions of one step count either for its trace or for its box, the trace first.
  if (interrupted && outcome.Animates) {
    covered.PressedDuringTrace += step.Meanwhile.empty() ? 0 : 1;
    covered.KeysDuringTrace += step.MeanwhileKeys.empty() ? 0 : 1;
    covered.EscDuringTrace += step.Esc ? 1 : 0;
  } else if (interrupted && !outcome.Boxes.empty()) {
    ++covered.PressedWhileBoxShown;
    covered.KeysWhileBoxShown += step.MeanwhileKeys.empty() ? 0 : 1;
  }
  if (reached && step.Button == 2) {
    ++covered.Clears;
    covered.ClearedWithGridOn += before.MarkupOn ? 1 : 0;
  }
  // A higher count marks an accepted flight whichever action pressed Button1, so AnimatedFlight is
  // included although pressed is false for it.
  if (after.Count > before.Count) {
    ++covered.Calculated;
    covered.Animated += outcome.Animates ? 1 : 0;
  }
  if (reached && step.Button >= 3 && step.Button <= 6) {
    // The conditional yields one of the two counters itself, and ++ raises that one. An enabled
    // browsing button that leaves the plot unchanged had no flight to go to.
    ++(outcome.Plot != PlotRecipe::Unchanged ? covered.Browsed : covered.RefusedPrevious);
  }
  // Possible because Clear leaves Button8 as it was: the grid can be switched off with no flights
  // stored, which in turn enables Button7.
  if (reached && (step.Button == 7 || step.Button == 8) && before.Count == 0) {
    ++covered.MarkupWithNoFlight;
  }
  for (const ExpectedBox& box : outcome.Boxes) {
    if (box.Text == HistoryFullMessage) {
      ++covered.HistoryFull;
    } else if (box.Text == OutOfRangeMessage) {
      ++covered.OutOfRange;
    } else if (box.Text == TooFastMessage) {
      ++covered.TooFast;
    } else if (box.Text == NotANumberMessage) {
      ++covered.NotANumber;
    } else if (box.Text.contains(QStringLiteral("zero"))) {
      // Both error reports end up here and are told apart by one word. A new kind of box needs a
      // branch of its own, or it is counted as an overflow.
      ++covered.DivisionByZero;
    } else {
      ++covered.Overflow;
    }
  }
}

}  // namespace

// The slip goes to the model alone; the window is driven the same way with or without it.
RunResult RunSequence(const Sequence& sequence, PlantedSlip slip) {
  // The recorders and the counter are declared before the form, so they are destroyed after it and
  // remain valid for as long as the window can use them.
  RecordingPresenter boxes;
  const PresenterScope presenter(&boxes);
  RecordingOutput output;
  UseLessonOutput(&output);
  // Serves as a scope guard: its deleter frees nothing, since output lives on the stack, but takes
  // the recorder out of use on every return path.
  const std::unique_ptr<RecordingOutput, void (*)(RecordingOutput*)> outputInUse(
      &output, [](RecordingOutput*) { UseLessonOutput(nullptr); });
  SteppingTickCounter ticks(TickStep);

  const std::unique_ptr<TForm1> form = ShowFreshWindow(sequence.Separator, &ticks);
  RunResult result;
  if (form == nullptr) {
    result.Failed = Failure{-1, "window", "the window was never shown"};
    return result;
  }
  // The shortcuts of the lesson's commands belong to the active window.
  form->activateWindow();
  if (!QTest::qWaitForWindowActive(form.get())) {
    result.Failed = Failure{-1, "window", "the window never became active"};
    return result;
  }
  // Animation stays off unless a step ticks the box for a moment.
  form->CheckBox1->setChecked(false);

  // The model starts from its own defaults, so the window must be fresh and its box unticked by
  // now.
  ExpectedWindow model(sequence.Separator, slip);
  Checker checker(*form, boxes, output, ticks);
  // Checks the starting state: the default Outcome and the null image demand no boxes, no outputs
  // and an empty plot. A failure here keeps step -1.
  if (auto failed = checker.Check(model, Outcome{}, QImage(), ticks.Reads)) {
    result.Failed = failed;
    return result;
  }
  for (std::size_t i = 0; i < sequence.Steps.size(); ++i) {
    const Step& step = sequence.Steps[i];
    // QImage shares its pixels until one side writes to them, so this keeps the old picture while
    // the step draws.
    const QImage before = form->Image1->Picture.Surface();
    const long reads = ticks.Reads;
    boxes.Shown.clear();
    output.Calls.clear();
    const std::shared_ptr<bool> interrupted = Interrupt(*form, step, ticks, boxes);
    Perform(*form, step);
    // Both callbacks are removed as soon as the step is over, so that later readings or boxes do
    // not repeat its presses.
    ticks.OnRead = nullptr;
    boxes.WhileShown = nullptr;
    // The model ignores interruptions. Letting a press that was wrongly accepted click before the
    // comparison makes its effect show up as a difference in this step and not in a later one.
    if (*interrupted) {
      // Any press that got through clicks now.
      LandAcceptedPresses(*form);
    }
    // Count needs the state before the step as well, and Apply changes the model in place.
    const ExpectedWindow modelBefore = model;
    const Outcome outcome = model.Apply(step);
    Count(result.Covered, modelBefore, model, step, outcome, *interrupted);
    if (auto failed = checker.Check(model, outcome, before, reads)) {
      failed->Step = static_cast<int>(i);
      result.Failed = failed;
      return result;
    }
  }
  return result;
}
