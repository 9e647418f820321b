// The message box and the default error report as the user sees them (real QMessageBoxes read
// from the test), the application's title, the report's full stop and the decimal separator.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>

#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/Application.h"
#include "platform/shell/MessageBox.h"
#include "tests/support/WindowFixture.h"

namespace {

// Holds copies rather than a pointer to the box, so the test can check them after the press has
// returned and the box is closed.
struct SeenBox {
  QString Caption;
  QString Text;
  QMessageBox::Icon Icon;
  QStringList Buttons;
  QPoint Centre;
  bool Modal;
};

// Answers the next modal box with a key, after noting what it showed.
void AnswerNextBox(std::optional<SeenBox>& seen, Qt::Key key) {
  // The zero timer fires only when an event loop runs, which here is the modal box's own loop. So
  // this must be called before the press that opens the box, and `seen`, captured by reference,
  // must outlive that press.
  QTimer::singleShot(0, [&seen, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no message box open, `seen` stays empty and the test stops at its has_value()
    // assertion.
    if (box == nullptr) {
      return;
    }
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) {
      buttons << button->text();
    }
    // Everything is read before the key is sent, because the key closes the box.
    seen = SeenBox{
        box->windowTitle(), box->text(), box->icon(), buttons, box->frameGeometry().center(),
        box->isModal()};
    QTest::keyClick(box, key);
  });
}

class RealBoxTest : public WindowTest, public testing::WithParamInterface<Qt::Key> {
 protected:
  // The presenter is cleared after the base set-up, so that null is the setting the test body runs
  // with.
  void SetUp() override {
    WindowTest::SetUp();
    SetMessagePresenter(nullptr);
  }
};

}  // namespace

TEST_P(RealBoxTest, MessageBoxHasTheTitleNoIconAndOneOkThatTheKeyPresses) {
  std::optional<SeenBox> seen;
  AnswerNextBox(seen, GetParam());
  form->Edit1->setText("abc");
  Press(form->Button1);  // returns only once the box is closed

  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->Caption, ApplicationTitle());
  EXPECT_EQ(seen->Caption, TitleOfProgram(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(seen->Text, "Неправильный ввод данных");
  EXPECT_EQ(seen->Icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen->Buttons, QStringList{"OK"});
  EXPECT_TRUE(seen->Modal);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
  // The length is |dx| + |dy|, so a centre one pixel off both ways passes (2) and one off by 2 and
  // 1 fails (3).
  EXPECT_LE((seen->Centre - screenCentre).manhattanLength(), 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The rejected input must not have stored a flight.
  EXPECT_EQ(History.FlightCount, 0);
}

TEST_P(RealBoxTest, ErrorReportHasTheErrorIconAndTheMessageWithAFullStop) {
  std::optional<SeenBox> seen;
  AnswerNextBox(seen, GetParam());
  // Unlike "abc" this is a number, but its square, 1e-340, lies below the smallest positive
  // double, about 4.9e-324.
  form->Edit1->setText("1e-170");
  Press(form->Button1);

  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->Caption, ApplicationTitle());
  EXPECT_EQ(seen->Text, "Floating point division by zero.");
  EXPECT_EQ(seen->Icon, QMessageBox::Critical);
  EXPECT_EQ(seen->Buttons, QStringList{"OK"});
  EXPECT_TRUE(seen->Modal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The program goes on.
  form->Edit1->setText("10");
  // No answer is queued this time, so a box opened here would block the press.
  Press(form->Button1);
  EXPECT_EQ(History.FlightCount, 1);
}

// Escape closes the box too, since Qt treats a message box's only button as its escape button.
INSTANTIATE_TEST_SUITE_P(Boxes, RealBoxTest, testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const auto& info) {
                           return info.param == Qt::Key_Return ? "Enter" : "Escape";
                         });

TEST(ApplicationTitle, IsTheProgramFileNameCutAtTheFirstFullStop) {
  struct Row {
    const char* Path;
    const char* Title;
  };
  const Row rows[] = {
      {"/usr/bin/Project1", "Project1"},
      {"C:/Programs/PROJECT1.EXE", "Project1"},     // the rest goes to lower case
      {"/opt/flight/project1", "project1"},         // the first character stays as it is
      {"/opt/flight/Project1.tar.gz", "Project1"},  // cut at the first full stop only
      {"Flight", "Flight"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TitleOfProgram(row.Path), row.Title) << row.Path;
  }
}

TEST(ErrorReportText, AppendsAFullStopUnlessTheLastCharacterIsOneOrBelow) {
  struct Row {
    const char* Message;
    const char* Text;
  };
  // The character codes decide: '!' is 33, ',' 44, '-' 45, '.' 46 and '/' 47, so only a last
  // character above 46 gets the stop. The empty message has no last character and becomes a lone
  // stop.
  const Row rows[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"Invalid floating point operation", "Invalid floating point operation."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},  // '!' lies below '.'
      {"a, b,", "a, b,"},  // so do ',' and '-'
      {"minus -", "minus -"},
      {"slash/", "slash/."},  // '/' lies above '.'
      {"", "."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ErrorReportText(row.Message), row.Text) << row.Message;
  }
}

TEST(DecimalSeparator, IsTheFirstCharacterOfTheLocalesSeparator) {
  EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::Russian, QLocale::Russia)), u',');
  EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::English, QLocale::UnitedStates)), u'.');
  EXPECT_EQ(DecimalSeparatorOf(QLocale(QLocale::German, QLocale::Germany)), u',');
}

TEST(DecimalSeparator, IsReadAgainWhenTheSystemAnnouncesAChange) {
  // A marker that the system locale would not give, so the check below passes only if the event
  // replaced it.
  DecimalSeparator = u'#';
  QEvent change(QEvent::LocaleChange);
  // sendEvent delivers before it returns, so the event can live on the stack and the result can be
  // checked at once.
  QCoreApplication::sendEvent(qApp, &change);
  EXPECT_EQ(DecimalSeparator, DecimalSeparatorOf(QLocale::system()));
  // The separator is a global, so it is put back to a full stop for tests that run later in the
  // same process.
  DecimalSeparator = u'.';
}
