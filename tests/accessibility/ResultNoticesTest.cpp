// What a screen reader is told after the commands: each notice is an object of the notification
// role becoming shown, named by its text, while the focus stays where it was; and the label that
// carries the notices is no control of the window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "app/accessibility/ResultNotices.h"
#include "app/window/body.h"
#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/MessageBox.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/WindowFixture.h"

namespace {

// The notices as shown: the name of the notice label's accessible object, where it has the
// notification role, each time the label is shown. The showing is what a screen reader hears; Qt
// sends it to the screen-reader bridge as it sends the show event, which is what is seen here (on
// the offscreen platform no bridge is active, so Qt reports no accessibility events at all).
std::vector<QString> ShownNotices;

class ShowRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(watched);
      ShownNotices.push_back(ai != nullptr && ai->role() == QAccessible::Notification
                                 ? ai->text(QAccessible::Name)
                                 : QStringLiteral("(no notification)"));
    }
    return false;
  }
};

QWidget* NoticeLabel(QWidget& form) {
  for (QObject* child : form.children()) {
    if (IsResultNotice(child)) {
      return static_cast<QWidget*>(child);
    }
  }
  return nullptr;
}

// The window tests' fixture with the decimal comma, the animation off and the notices recorded;
// the commands come from the keyboard.
class ResultNoticesTest : public WindowTest {
 protected:
  ResultNoticesTest() : WindowTest(u',') {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    form->CheckBox1->setChecked(false);
    QWidget* label = NoticeLabel(*form);
    ASSERT_NE(label, nullptr);
    label->installEventFilter(&recorder);
    ShownNotices.clear();
  }

 public:
  using WindowTest::boxes;
  using WindowTest::form;
  // Types the speed and the angle and presses "Рассчитать!" from the keyboard.
  void Calculate(const QString& speed, const QString& angle) {
    form->Edit1->setText(speed);
    form->Edit2->setText(angle);
    Press(form->Button1);
  }
  // Space on the focused button, as a user of the keyboard presses it.
  void Press(QPushButton* button) {
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
  }
  // A press that leaves the focus alone (the screen reader's own press, say).
  static void Click(QPushButton* button) { button->click(); }
  static QString Heard() {
    QStringList all;
    for (const QString& notice : ShownNotices) {
      all << notice;
    }
    return all.join(u'|');
  }

  ShowRecorder recorder;
};

using T = ResultNoticesTest;

struct NoticeRow {
  const char* Name;
  std::function<void(T&)> Before;    // what the window has been through
  std::function<void(T&)> Commands;  // the commands whose notices are checked
  const char* Notices;               // every notice they give, in order, '|' between
};

void PrintTo(const NoticeRow& row, std::ostream* out) {
  *out << row.Name;
}

class Notices : public ResultNoticesTest, public testing::WithParamInterface<NoticeRow> {};

TEST_P(Notices, AfterTheCommands) {
  GetParam().Before(*this);
  ShownNotices.clear();
  GetParam().Commands(*this);
  EXPECT_EQ(Heard().toStdString(), GetParam().Notices);
}

void Nothing(T&) {}

// 10 m/s at 45°: range v² sin 2a / g = 100 / 9.8 = 10.204 m, height v² sin² a / 2g = 50 / 19.6 =
// 2.551 m. 20 m/s at 30°: range 400 · 0.866 / 9.8 = 35.348 m, height 400 · 0.25 / 19.6 = 5.102 m.
// 5 m/s at 80° flies under 1 m far and 1.3 m high, short of both.
// Where a focused button disables itself, Qt moves the focus to the next control in the tab order
// that is enabled at that moment: after Previous (Button3) that is Next (Button4), or, where Next
// is still disabled then (Previous enables it only after disabling itself), the maximum-height
// button (Button5); after Next, Button5; after Clear (Button2), the height field (Edit3).
const NoticeRow NoticeRows[] = {
    {"Calculate", Nothing, [](T& t) { t.Calculate("10", "45"); },
     "Полёт 1 из 1: дальность 10,204 м, высота 2,551 м"},
    {"SecondCalculate", [](T& t) { t.Calculate("10", "45"); },
     [](T& t) { t.Calculate("20", "30"); }, "Полёт 2 из 2: дальность 35,348 м, высота 5,102 м"},
    {"PointSeparator", [](T&) { DecimalSeparator = u'.'; }, [](T& t) { t.Calculate("10", "45"); },
     "Полёт 1 из 1: дальность 10.204 м, высота 2.551 м"},
    {"PreviousToTheFirstOfTwo",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("20", "30");
     },
     [](T& t) { t.Press(t.form->Button3); },
     "Полёт 1 из 2: дальность 10,204 м, высота 2,551 м. Фокус перешёл на кнопку По "
     "максимальной высоте"},
    {"PreviousTwiceOfThree",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("20", "30");
       t.Calculate("5", "80");
     },
     [](T& t) {
       t.Press(t.form->Button3);
       t.Press(t.form->Button3);
     },
     "Полёт 2 из 3: дальность 35,348 м, высота 5,102 м|Полёт 1 из 3: дальность 10,204 м, высота "
     "2,551 м. Фокус перешёл на кнопку Следующая"},
    {"NextToTheLast",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("20", "30");
       T::Click(t.form->Button3);
     },
     [](T& t) { t.Press(t.form->Button4); },
     "Полёт 2 из 2: дальность 35,348 м, высота 5,102 м. Фокус перешёл на кнопку По "
     "максимальной высоте"},
    // A maximum command speaks even where the flight it selects was already selected.
    {"MaximumHeightTwice",
     [](T& t) {
       t.Calculate("20", "30");
       t.Calculate("10", "45");
     },
     [](T& t) {
       t.Press(t.form->Button5);
       t.Press(t.form->Button5);
     },
     "Полёт 1 из 2: дальность 35,348 м, высота 5,102 м|Полёт 1 из 2: дальность 35,348 м, высота "
     "5,102 м"},
    {"MaximumRange",
     [](T& t) {
       t.Calculate("5", "80");
       t.Calculate("20", "30");
       t.Calculate("10", "45");
     },
     [](T& t) { t.Press(t.form->Button6); }, "Полёт 2 из 3: дальность 35,348 м, высота 5,102 м"},
    {"Clear", [](T& t) { t.Calculate("10", "45"); }, [](T& t) { t.Press(t.form->Button2); },
     "График очищен: полётов нет. Фокус перешёл на поле Максимальная высота, м"},
    {"ClearWithoutTheFocus", [](T& t) { t.Calculate("10", "45"); },
     [](T& t) { T::Click(t.form->Button2); }, "График очищен: полётов нет"},
    // The rejected input's box speaks for itself; a fault after the checks stores nothing.
    {"RejectedInput", [](T& t) { t.Calculate("10", "45"); }, [](T& t) { t.Calculate("abc", "45"); },
     ""},
    {"FaultAfterTheChecks", Nothing, [](T& t) { t.Calculate("1e-170", "45"); }, ""},
    {"FullHistory",
     [](T& t) {
       for (int i = 0; i < MaxFlights; ++i) {
         T::Click(t.form->Button1);
       }
     },
     [](T& t) { t.Calculate("10", "45"); }, ""},
    // The markup commands show no flight and, clicked, move no focus.
    {"Markup", [](T& t) { t.Calculate("10", "45"); },
     [](T& t) {
       T::Click(t.form->Button7);
       T::Click(t.form->Button8);
     },
     ""},
    // The help toggle keeps the focus and changes only its caption: it says what it did.
    {"HelpOpenedAndClosed", [](T& t) { t.Calculate("10", "45"); },
     [](T& t) {
       T::Click(t.form->Button9);
       T::Click(t.form->Button9);
     },
     "Справка открыта поверх графика. Кнопка Назад закрывает её|Справка закрыта, виден график"},
};

INSTANTIATE_TEST_SUITE_P(Commands, Notices, testing::ValuesIn(NoticeRows),
                         [](const testing::TestParamInfo<NoticeRow>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(ResultNoticesTest, TheRowsPressesAreWhatTheyClaim) {
  // The rows above rely on these being a rejection, a fault and a full history.
  Calculate("abc", "45");
  Calculate("1e-170", "45");
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].Type, ShownBox::Message);
  EXPECT_EQ(boxes.Shown[1].Type, ShownBox::ErrorReport);
  for (int i = 0; i <= MaxFlights; ++i) {
    Calculate("10", "45");
  }
  EXPECT_EQ(History.FlightCount, MaxFlights);
  EXPECT_EQ(boxes.Shown.size(), 3u);
}

TEST_F(ResultNoticesTest, TheFocusStaysWhereItWas) {
  Calculate("10", "45");
  ASSERT_EQ(ShownNotices.size(), 1u);
  EXPECT_EQ(form->focusWidget(), form->Button1);
  Press(form->Button5);
  ASSERT_EQ(ShownNotices.size(), 2u);
  EXPECT_EQ(form->focusWidget(), form->Button5);
}

// The label is inside the window but no control: not among the window's accessible children,
// never focused, and drawing nothing, shown or not.
TEST_F(ResultNoticesTest, TheNoticeLabelIsNoControl) {
  QWidget* label = NoticeLabel(*form);
  ASSERT_NE(label, nullptr);
  Calculate("10", "45");
  ASSERT_TRUE(label->isVisible());
  QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(label);
  EXPECT_EQ(ai->role(), QAccessible::Notification);
  EXPECT_EQ(ai->text(QAccessible::Name), ShownNotices.back());
  EXPECT_FALSE(ai->state().focusable);

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_EQ(window->childCount(), 25);
  for (int i = 0; i < window->childCount(); ++i) {
    EXPECT_FALSE(IsResultNotice(window->child(i)->object())) << i;
    EXPECT_EQ(window->indexOfChild(window->child(i)), i);
  }
  EXPECT_EQ(window->indexOfChild(ai), -1);

  EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(label->size().isEmpty());
  const QImage shown = form->grab().toImage();
  label->hide();
  EXPECT_EQ(form->grab().toImage(), shown);
}

// The web page repeats every notice, the same text, in a live region of its own.
TEST_F(ResultNoticesTest, EveryNoticeReachesTheListener) {
  std::vector<QString> heard;
  ListenToResultNotices([&heard](const QString& text) { heard.push_back(text); });
  Calculate("10", "45");
  Click(form->Button2);
  ListenToResultNotices({});
  Calculate("10", "45");
  EXPECT_EQ(heard, (std::vector<QString>{"Полёт 1 из 1: дальность 10,204 м, высота 2,551 м",
                                         "График очищен: полётов нет"}));
}

}  // namespace
