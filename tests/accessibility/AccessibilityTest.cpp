// What a screen reader is told about the window, read through Qt's accessibility interfaces:
// the role, name and description of every control, and the plot's description after commands.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/accessibility/ResultNotices.h"
#include "app/window/Controls.h"
#include "app/window/body.h"
#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/MessageBox.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/WindowFixture.h"

namespace {

QAccessibleInterface* Interface(QObject* control) {
  return QAccessible::queryAccessibleInterface(control);
}

QString Name(QObject* control) {
  return Interface(control)->text(QAccessible::Name);
}

QString Description(QObject* control) {
  return Interface(control)->text(QAccessible::Description);
}

// The window tests' fixture with the decimal comma; its members open to the tables' steps.
class AccessibilityTest : public WindowTest {
 protected:
  AccessibilityTest() : WindowTest(u',') {}

 public:
  using WindowTest::boxes;
  using WindowTest::Calculate;
  using WindowTest::form;
  using WindowTest::Press;
};

// --- the controls ----------------------------------------------------------------------------

TEST_F(AccessibilityTest, EveryControlHasARussianName) {
  int controls = 0;
  for (QObject* child : form->children()) {
    if (!child->isWidgetType() || IsResultNotice(child)) {
      continue;  // the notice label is named by the notice it carries (ResultNoticesTest)
    }
    ++controls;
    const QString name = Name(child);
    SCOPED_TRACE(child->objectName().toStdString());
    const bool cyrillic = std::any_of(name.begin(), name.end(),
                                      [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    EXPECT_TRUE(cyrillic) << "name: " << name.toStdString();
  }
  EXPECT_EQ(controls, 25);
  EXPECT_EQ(Name(form.get()), QStringLiteral("Полёт тела под углом к горизонту"));
  EXPECT_EQ(Interface(form.get())->role(), QAccessible::Window);
}

struct ControlRow {
  const char* Control;  // objectName
  QAccessible::Role Role;
  const char* Name;
  const char* DescriptionPart;  // "" where no description is due
};

void PrintTo(const ControlRow& row, std::ostream* out) {
  *out << row.Control;
}

class ControlNames : public AccessibilityTest, public testing::WithParamInterface<ControlRow> {};

TEST_P(ControlNames, RoleNameAndDescription) {
  const ControlRow& row = GetParam();
  QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(row.Control));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Interface(control)->role(), row.Role);
  EXPECT_EQ(Name(control), QString::fromUtf8(row.Name));
  EXPECT_TRUE(Description(control).contains(QString::fromUtf8(row.DescriptionPart)))
      << Description(control).toStdString();
}

// The input fields are named by what they hold, spelt out rather than as their short labels;
// the panels are read as their captions; the buttons as their captions; the drop-down list as
// its selected item (Qt's rule on Linux), so its description names it. On Windows Qt reads the
// list by the name it is given instead: one rule of the toolkit, not of the window.
#ifdef _WIN32
constexpr const char* ColourListName = "Цвет траектории";
#else
constexpr const char* ColourListName = "Бирюзовый";
#endif
const ControlRow ControlRows[] = {
    {"Image1", QAccessible::Graphic, "График траекторий", "Пусто"},
    {"Panel1", QAccessible::StaticText,
     "Программа для расчета полета тела, брошеного под углом к горизонту", ""},
    {"Panel2", QAccessible::StaticText, "Параметры полета:", ""},
    {"Edit1", QAccessible::EditableText, "Начальная скорость, м/с", "меньше 7900"},
    {"Edit2", QAccessible::EditableText, "Угол броска, градусы", "меньше 90"},
    {"Panel3", QAccessible::StaticText, "Нач. скорость,м/с", ""},
    {"Panel4", QAccessible::StaticText, "Угол, градусы", ""},
    {"Button1", QAccessible::Button, "Рассчитать!", "нарисовать все траектории"},
    {"ComboBox1", QAccessible::ComboBox, ColourListName, "Цвет траектории"},
    {"Panel5", QAccessible::StaticText, "Цвет траектории:", ""},
    {"Button2", QAccessible::Button, "Очистить", "очистить график"},
    {"Panel6", QAccessible::StaticText, "Макс. высота, м", ""},
    {"Panel7", QAccessible::StaticText, "Дальность, м", ""},
    {"Edit3", QAccessible::EditableText, "Максимальная высота, м", "Только для чтения"},
    {"Edit4", QAccessible::EditableText, "Дальность, м", "Только для чтения"},
    {"Button3", QAccessible::Button, "Предыдущая", "предыдущую траекторию"},
    {"Button4", QAccessible::Button, "Следующая", "следующую траекторию"},
    {"Panel8", QAccessible::StaticText, "Масштабировать график по...", ""},
    {"Button5", QAccessible::Button, "По максимальной высоте", "наибольшей высотой"},
    {"CheckBox1", QAccessible::CheckBox, "Анимация полета", "в движении"},
    {"Button6", QAccessible::Button, "По максимальной дальности", "наибольшей дальностью"},
    {"Button7", QAccessible::Button, "Включить дополнительную разметку", "Показать"},
    {"Button8", QAccessible::Button, "Отключить дополнительную разметку", "Убрать"},
    {"Button9", QAccessible::Button, "О программе", "справку"},
    {"Memo1", QAccessible::EditableText, "Справка", "только для чтения"},
};

INSTANTIATE_TEST_SUITE_P(Layout, ControlNames, testing::ValuesIn(ControlRows),
                         [](const testing::TestParamInfo<ControlRow>& info) {
                           return std::string(info.param.Control);
                         });

TEST_F(AccessibilityTest, OutputsAreReadOnlyAndInputsAreNot) {
  for (QLineEdit* input : {form->Edit1, form->Edit2}) {
    EXPECT_FALSE(Interface(input)->state().readOnly) << input->objectName().toStdString();
  }
  for (QLineEdit* output : {form->Edit3, form->Edit4}) {
    EXPECT_TRUE(Interface(output)->state().readOnly) << output->objectName().toStdString();
  }
}

// The image is disabled only to ignore the mouse; a screen reader must not call it unavailable.
TEST_F(AccessibilityTest, PlotIsNotAnnouncedAsUnavailable) {
  ASSERT_FALSE(form->Image1->isEnabled());
  EXPECT_FALSE(Interface(form->Image1)->state().disabled);
  EXPECT_TRUE(Interface(form->Button2)->state().disabled);  // a disabled button still is
}

TEST_F(AccessibilityTest, HelpButtonIsNamedByItsCurrentCaption) {
  Press(form->Button9);
  EXPECT_EQ(Name(form->Button9), QStringLiteral("Назад"));
  Press(form->Button9);
  EXPECT_EQ(Name(form->Button9), QStringLiteral("О программе"));
}

// --- the plot's description after commands ---------------------------------------------------

struct PlotRow {
  const char* Name;
  std::function<void(AccessibilityTest&)> Commands;
  const char* Description;
};

void PrintTo(const PlotRow& row, std::ostream* out) {
  *out << row.Name;
}

class PlotDescription : public AccessibilityTest, public testing::WithParamInterface<PlotRow> {};

TEST_P(PlotDescription, TellsWhatThePlotShows) {
  GetParam().Commands(*this);
  EXPECT_EQ(Description(form->Image1).toStdString(), GetParam().Description);
}

using T = AccessibilityTest;

// Flight 0 is 10 m/s at 45° (range 10,204 m, height 2,551 m), flight 1 is 20 m/s at 30° (range
// 35,348 m, height 5,102 m), as the window shows them with a comma as the decimal separator.
const PlotRow PlotRows[] = {
    {"AtStart", [](T&) {}, "Пусто: траекторий нет."},
    {"OneFlight", [](T& t) { t.Calculate("10", "45"); },
     "Траекторий: 1. Выбрана траектория 1, цвет Бирюзовый: дальность 10,204 м, максимальная "
     "высота 2,551 м."},
    {"SecondFlightIsSelected",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("20", "30", "Красный");
     },
     "Траекторий: 2. Выбрана траектория 2, цвет Красный: дальность 35,348 м, максимальная "
     "высота 5,102 м."},
    {"PreviousSelectsTheFirst",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("20", "30", "Красный");
       T::Press(t.form->Button3);
     },
     "Траекторий: 2. Выбрана траектория 1, цвет Бирюзовый: дальность 10,204 м, максимальная "
     "высота 2,551 м."},
    {"ByMaximumRange",
     [](T& t) {
       t.Calculate("20", "30", "Красный");
       t.Calculate("10", "45");
       T::Press(t.form->Button6);
     },
     "Траекторий: 2. Выбрана траектория 1, цвет Красный: дальность 35,348 м, максимальная "
     "высота 5,102 м."},
    {"GridOn",
     [](T& t) {
       t.Calculate("10", "45");
       T::Press(t.form->Button7);
     },
     "Траекторий: 1. Выбрана траектория 1, цвет Бирюзовый: дальность 10,204 м, максимальная "
     "высота 2,551 м. Включена дополнительная разметка."},
    {"GridOff",
     [](T& t) {
       t.Calculate("10", "45");
       T::Press(t.form->Button7);
       T::Press(t.form->Button8);
     },
     "Траекторий: 1. Выбрана траектория 1, цвет Бирюзовый: дальность 10,204 м, максимальная "
     "высота 2,551 м."},
    {"RejectedInputLeavesTheAxes",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("abc", "45");
     },
     "Оси без траекторий."},
    {"FaultAfterTheChecksLeavesTheAxes",
     [](T& t) {
       t.Calculate("10", "45");
       t.Calculate("1e-170", "45");
     },
     "Оси без траекторий."},
    {"Cleared",
     [](T& t) {
       t.Calculate("10", "45");
       T::Press(t.form->Button2);
     },
     "Пусто: траекторий нет."},
    // Markup off stays enabled through Clear and redraws the axes and labels of nothing.
    {"MarkupOffAfterClear",
     [](T& t) {
       t.Calculate("10", "45");
       T::Press(t.form->Button7);
       T::Press(t.form->Button2);
       T::Press(t.form->Button8);
     },
     "Оси без траекторий."},
    {"HelpLeavesThePlotAsItWas",
     [](T& t) {
       t.Calculate("10", "45");
       T::Press(t.form->Button9);
     },
     "Траекторий: 1. Выбрана траектория 1, цвет Бирюзовый: дальность 10,204 м, максимальная "
     "высота 2,551 м."},
    // A press on a full history draws nothing, so the plot still shows all 101 flights.
    {"FullHistory",
     [](T& t) {
       for (int i = 0; i <= MaxFlights; ++i) {
         t.Calculate("10", "45");
       }
     },
     "Траекторий: 101. Выбрана траектория 101, цвет Бирюзовый: дальность 10,204 м, "
     "максимальная высота 2,551 м."},
};

INSTANTIATE_TEST_SUITE_P(Commands, PlotDescription, testing::ValuesIn(PlotRows),
                         [](const testing::TestParamInfo<PlotRow>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(AccessibilityTest, RejectedAndFaultyPressesAreTheOnesThatShowBoxes) {
  // The rows above rely on these presses being a rejection and a fault, not something else.
  Calculate("10", "45");
  Calculate("abc", "45");
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Type, ShownBox::Message);
  Calculate("1e-170", "45");
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].Type, ShownBox::ErrorReport);
}

}  // namespace
