// One command at a time, whatever the route: every change a screen reader can ask for, made
// through Qt's accessibility interfaces in the middle of a trace or while a box is open, is
// dropped. And Esc, the one key a trace answers, finishes it at once with the very result of a
// trace that ran its time.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>

#include "app/window/Controls.h"
#include "model/FlightHistory.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "tests/support/WindowFixture.h"

namespace {

QAccessibleInterface* Accessible(QWidget* control) {
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(control);
  EXPECT_NE(found, nullptr);
  return found;
}

void Act(QWidget* control, const QString& action) {
  if (QAccessibleActionInterface* actions = Accessible(control)->actionInterface()) {
    actions->doAction(action);
  }
}

class OneCommandTest : public WindowTest, public testing::WithParamInterface<int> {
 protected:
  // A fresh window and history, the given number of short flights stored, animation off.
  void Restart(int stored) {
    TearDown();
    SetUp();
    for (int i = 0; i < stored; ++i) {
      Calculate(QString::number(1 + i / 100.0), "45");  // 1 m/s, 1.01 m/s, …
    }
    ASSERT_EQ(History.FlightCount, stored);
    boxes.Shown.clear();
    ticks.Reads = 0;
  }

  WindowState State() const { return StateOf(*form); }

  // Every change a screen reader can ask for: a press of each button, the animation box ticked
  // and pressed, text set and typed into the fields, the colour list opened and stepped, the
  // help's scroll bar moved and the focus taken.
  void EveryAccessibleChange() {
    for (QPushButton* button :
         {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5, form->Button6,
          form->Button7, form->Button8, form->Button9}) {
      Act(button, QAccessibleActionInterface::pressAction());
    }
    Act(form->CheckBox1, QAccessibleActionInterface::toggleAction());
    Act(form->CheckBox1, QAccessibleActionInterface::pressAction());
    for (QLineEdit* field : {form->Edit1, form->Edit2}) {
      Accessible(field)->setText(QAccessible::Value, QStringLiteral("99"));
      Accessible(field)->editableTextInterface()->insertText(0, QStringLiteral("7"));
    }
    Act(form->ComboBox1, QAccessibleActionInterface::showMenuAction());
    // A row of the list: toggling it only highlights the row in the hidden list.
    QAccessibleInterface* row = Accessible(form->ComboBox1)->child(0)->child(4);
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    Accessible(form->Memo1->verticalScrollBar())->valueInterface()->setCurrentValue(3);
    Act(form->Edit3, QAccessibleActionInterface::setFocusAction());
    ++changesMade;
  }

  // The command whose middle the changes come in: an animated flight, or a press that opens a
  // message box or the error report.
  enum class Command { Trace, Message, ErrorReport };

  void Run(Command command) {
    switch (command) {
      case Command::Trace:
        Calculate("10", "45", Red, true);
        break;
      case Command::Message:
        Calculate("abc", "45", Red);
        break;
      case Command::ErrorReport:
        Calculate("1e-170", "45", Red);
        break;
    }
  }

  // The window after the command as it runs undisturbed, and after it with every change asked
  // for in its middle.
  void Compare(Command command, int stored) {
    ASSERT_NO_FATAL_FAILURE(Restart(stored));
    Run(command);
    LetPressesLand();
    const WindowState undisturbed = State();
    const auto shownUndisturbed = boxes.Shown.size();
    const int readsUndisturbed = ticks.Reads;

    ASSERT_NO_FATAL_FAILURE(Restart(stored));
    changesMade = 0;
    if (command == Command::Trace) {
      ticks.OnRead = [this](int read) {
        if (read == 60) {
          EveryAccessibleChange();
        }
      };
    } else {
      boxes.WhileShown = [this] { EveryAccessibleChange(); };
    }
    Run(command);
    ticks.OnRead = nullptr;
    boxes.WhileShown = nullptr;
    LetPressesLand();

    ASSERT_EQ(changesMade, 1) << "the changes came in the command's middle";
    ExpectSame(undisturbed, State(), "with " + std::to_string(stored) + " flights stored");
    EXPECT_EQ(boxes.Shown.size(), shownUndisturbed) << "no other box was opened";
    EXPECT_EQ(ticks.Reads, readsUndisturbed);
  }

  int changesMade = 0;
};

}  // namespace

TEST_P(OneCommandTest, ChangesAskedForDuringATraceAreDropped) {
  const int stored = GetParam();
  Compare(Command::Trace, stored);
  // What the undisturbed trace leaves, worked out apart from the window: the start flight added
  // and selected, every flight at its scales, Clear, the maxima and markup on enabled.
  EXPECT_EQ(History.FlightCount, stored + 1);
  EXPECT_EQ(History.CurrentFlight, stored);
  EXPECT_EQ(form->Edit1->text(), "10");
  EXPECT_EQ(form->Edit4->text(), "10.204");
  EXPECT_EQ(Buttons(),
            (ButtonStates{true, true, stored > 0, false, true, true, true, false, true}));
  EXPECT_EQ(Plot(), Redrawn(stored, stored + 1, false));
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(ticks.Reads, 145 * 3) << "the trace ran its time";
}

TEST_P(OneCommandTest, ChangesAskedForWhileAMessageIsOpenAreDropped) {
  const int stored = GetParam();
  Compare(Command::Message, stored);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Неправильный ввод данных");
  EXPECT_EQ(History.FlightCount, stored);
  EXPECT_EQ(form->Edit1->text(), "abc");
  EXPECT_EQ(Plot(), Drawing(DrawAxes));
}

TEST_P(OneCommandTest, ChangesAskedForWhileTheErrorReportIsOpenAreDropped) {
  const int stored = GetParam();
  Compare(Command::ErrorReport, stored);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Type, ShownBox::ErrorReport);
  EXPECT_EQ(History.FlightCount, stored);
}

INSTANTIATE_TEST_SUITE_P(Stored, OneCommandTest, testing::Values(0, 1, 100),
                         [](const auto& info) { return "Flights" + std::to_string(info.param); });

// The real box, which blocks mouse and keys by its modality but not a screen reader's press.
TEST_F(WindowTest, APressWhileARealBoxIsOpenIsDropped) {
  SetMessagePresenter(nullptr);
  Calculate("10", "45");
  bool pressed = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QPushButton* button : {form->Button1, form->Button2, form->Button5}) {
      QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
          QAccessibleActionInterface::pressAction());
    }
    pressed = true;
    // A press that got through clicks now, while the box is still open.
    EXPECT_TRUE(LandAcceptedPresses(*form)) << "a button stayed down";
    QTest::keyClick(box, Qt::Key_Return);
  });
  Calculate("abc", "45");
  LetPressesLand();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(History.FlightCount, 1) << "neither Calculate nor Clear ran";
  EXPECT_EQ(form->Edit1->text(), "abc");
  EXPECT_EQ(Plot(), Drawing(DrawAxes)) << "no maximum command redrew the plot";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Outside a command the same routes work: the gate is closed only while one runs.
TEST_F(WindowTest, ScreenReaderChangesWorkBetweenCommands) {
  QAccessibleInterface* speed = QAccessible::queryAccessibleInterface(form->Edit1);
  speed->setText(QAccessible::Value, QStringLiteral("20"));
  QAccessibleInterface* angle = QAccessible::queryAccessibleInterface(form->Edit2);
  angle->editableTextInterface()->replaceText(0, 2, QStringLiteral("30"));
  QAccessible::queryAccessibleInterface(form->CheckBox1)
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::toggleAction());
  QAccessible::queryAccessibleInterface(form->ComboBox1)
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::showMenuAction());
  EXPECT_TRUE(form->ComboBox1->view()->isVisible()) << "the colour list opened";
  form->ComboBox1->hidePopup();
  QAccessible::queryAccessibleInterface(form->Button1)
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  LetPressesLand();
  ASSERT_EQ(History.FlightCount, 1);
  EXPECT_EQ(History.FlightTable[0].Speed, 20.0);
  EXPECT_EQ(form->Edit4->text(), "35.348") << "20 m/s at 30°";
  EXPECT_FALSE(form->CheckBox1->isChecked());
  EXPECT_EQ(ticks.Reads, 0) << "toggled off, the flight was drawn at once";
}

namespace {

class EscapeTest : public WindowTest, public testing::WithParamInterface<int> {};

}  // namespace

// Esc at the first, an early, a middle and the last wait of the start flight's 145 samples,
// three readings each: the trace ends at once with the state and image of one that ran its time.
TEST_P(EscapeTest, EscFinishesATraceAtOnceWithTheSameResult) {
  Calculate("20", "30", Red);
  Calculate("10", "45", Turquoise, true);
  const WindowState ranItsTime = StateOf(*form);
  ASSERT_EQ(ticks.Reads, 145 * 3);

  TearDown();
  SetUp();
  ticks.Reads = 0;
  Calculate("20", "30", Red);
  const int escAt = GetParam();
  int readsAtEsc = -1;
  ticks.OnRead = [&](int read) {
    if (read == escAt) {
      QCoreApplication::postEvent(form->Edit1,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      readsAtEsc = read;
      // From here the clock all but stops: a trace still waiting for it would take 50 readings
      // a sample.
      ticks.Step = 1;
    }
  };
  Calculate("10", "45", Turquoise, true);
  ticks.OnRead = nullptr;

  ASSERT_EQ(readsAtEsc, escAt);
  // Every sample left costs at most its own reading and one in its wait: no waiting.
  EXPECT_LE(ticks.Reads - readsAtEsc, 2 * 145);
  ExpectSame(ranItsTime, StateOf(*form), "Esc at reading " + std::to_string(escAt));
  EXPECT_EQ(Plot(), Redrawn(1, 2, false));

  // The next trace waits again, its full time.
  ticks.Step = 25;
  ticks.Reads = 0;
  Calculate("20", "30", Red, true);
  EXPECT_EQ(ticks.Reads, 205 * 3);
}

INSTANTIATE_TEST_SUITE_P(Trace, EscapeTest, testing::Values(1, 30, 200, 434),
                         [](const auto& info) { return "Reading" + std::to_string(info.param); });
