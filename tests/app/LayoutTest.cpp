// The window as it opens: every control's name, kind, place, text and state, the stacking and
// tab order, the fonts and whether every caption fits its control.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <map>
#include <string>

#include "app/accessibility/ResultNotices.h"
#include "app/window/Controls.h"
#include "app/window/FontChoice.h"
#include "app/window/HelpText.h"
#include "model/FlightHistory.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "tests/support/WindowFixture.h"

namespace {

enum class Kind { Image, Panel, Edit, Button, ComboBox, CheckBox, Memo };

struct ControlRow {
  const char* Name;
  Kind Type;
  QRect Geometry;
  const char* Text;  // caption or initial text; nullptr where there is none to compare
  bool Enabled;
  bool Visible;
};

// The layout, in its order (which is also the stacking order).
const ControlRow Layout[] = {
    {"Image1", Kind::Image, {10, 60, 800, 450}, nullptr, false, true},
    {"Panel1",
     Kind::Panel,
     {10, 5, 850, 50},
     "Программа для расчета полета тела, брошеного под углом к горизонту",
     true,
     true},
    {"Panel2", Kind::Panel, {820, 64, 175, 41}, "Параметры полета:", true, true},
    {"Edit1", Kind::Edit, {930, 120, 60, 21}, "10", true, true},
    {"Edit2", Kind::Edit, {930, 160, 60, 21}, "45", true, true},
    {"Panel3", Kind::Panel, {820, 120, 100, 25}, "Нач. скорость,м/с", true, true},
    {"Panel4", Kind::Panel, {820, 160, 100, 25}, "Угол, градусы", true, true},
    {"Button1", Kind::Button, {820, 260, 175, 45}, "Рассчитать!", true, true},
    {"ComboBox1", Kind::ComboBox, {820, 224, 175, 21}, "Бирюзовый", true, true},
    {"Panel5", Kind::Panel, {820, 200, 175, 25}, "Цвет траектории:", true, true},
    {"Button2", Kind::Button, {820, 310, 175, 33}, "Очистить", false, true},
    {"Panel6", Kind::Panel, {820, 351, 100, 25}, "Макс. высота, м", true, true},
    {"Panel7", Kind::Panel, {820, 386, 100, 25}, "Дальность, м", true, true},
    {"Edit3", Kind::Edit, {930, 351, 60, 21}, "0", true, true},
    {"Edit4", Kind::Edit, {930, 386, 60, 21}, "0", true, true},
    {"Button3", Kind::Button, {820, 448, 85, 41}, "Предыдущая", false, true},
    {"Button4", Kind::Button, {910, 448, 85, 41}, "Следующая", false, true},
    {"Panel8", Kind::Panel, {820, 424, 175, 25}, "Масштабировать график по...", true, true},
    {"Button5", Kind::Button, {820, 495, 175, 25}, "По максимальной высоте", false, true},
    {"CheckBox1", Kind::CheckBox, {550, 520, 260, 25}, "Вкл/откл анимацию полета", true, true},
    {"Button6", Kind::Button, {820, 525, 175, 25}, "По максимальной дальности", false, true},
    {"Button7", Kind::Button, {10, 520, 250, 25}, "Включить дополнительную разметку", false, true},
    {"Button8",
     Kind::Button,
     {280, 520, 250, 25},
     "Отключить дополнительную разметку",
     false,
     true},
    {"Button9", Kind::Button, {865, 8, 130, 41}, "О программе", true, true},
    {"Memo1", Kind::Memo, {10, 60, 985, 490}, nullptr, true, false},
};

bool IsKind(const QWidget* control, Kind kind) {
  switch (kind) {
    case Kind::Image:
      return dynamic_cast<const ImageControl*>(control) != nullptr;
    case Kind::Panel:
      return dynamic_cast<const PanelControl*>(control) != nullptr;
    case Kind::Edit:
      return qobject_cast<const QLineEdit*>(control) != nullptr;
    case Kind::Button:
      return qobject_cast<const QPushButton*>(control) != nullptr;
    case Kind::ComboBox:
      return qobject_cast<const QComboBox*>(control) != nullptr;
    case Kind::CheckBox:
      return qobject_cast<const QCheckBox*>(control) != nullptr;
    case Kind::Memo:
      return qobject_cast<const QPlainTextEdit*>(control) != nullptr;
  }
  return false;
}

QString TextOf(const QWidget* control) {
  if (const auto* panel = dynamic_cast<const PanelControl*>(control)) {
    return panel->Caption();
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
    return edit->text();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    return button->text();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    return combo->currentText();
  }
  return {};
}

// The controls of the window, in the order Qt keeps them (the stacking order); the label of the
// screen reader's notices, which draws nothing, is none of them.
std::vector<QWidget*> ChildControls(const QWidget& form) {
  std::vector<QWidget*> controls;
  for (QObject* child : form.children()) {
    if (auto* widget = qobject_cast<QWidget*>(child);
        widget != nullptr && !widget->isWindow() && !IsResultNotice(widget)) {
      controls.push_back(widget);
    }
  }
  return controls;
}

}  // namespace

TEST_F(WindowTest, WindowOpensWithTitlePlaceSizeAndBackground) {
  EXPECT_EQ(form->windowTitle(), "Form1");
  EXPECT_EQ(form->objectName(), "Form1");
  EXPECT_EQ(Form1, form.get());
  // The offscreen platform draws no frame, so the client area is the whole outer size. Its
  // screen is 800 px wide, too narrow for 1020 px: the window opens at the top-left corner of
  // the available area instead of at (88, 93) (which the desktop tests see on larger screens).
  const QRect available = form->screen()->availableGeometry();
  ASSERT_LT(available.width(), 1020);
  EXPECT_EQ(form->frameGeometry(), QRect(available.topLeft(), QSize(1020, 600)));
  EXPECT_EQ(form->backgroundRole(), QPalette::Dark);
  const QImage shot = form->grab().toImage();
  // Left of the plot and below the markup buttons only the window's background shows.
  EXPECT_EQ(shot.pixel(5, 300), form->palette().color(QPalette::Dark).rgb());
  EXPECT_EQ(shot.pixel(500, 580), form->palette().color(QPalette::Dark).rgb());
  // The plot area is empty: the background shows through the image.
  EXPECT_EQ(shot.pixel(400, 300), form->palette().color(QPalette::Dark).rgb());
}

TEST_F(WindowTest, EveryControlHasItsNameKindPlaceTextAndState) {
  const std::vector<QWidget*> controls = ChildControls(*form);
  ASSERT_EQ(controls.size(), std::size(Layout));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlRow& row = Layout[i];
    SCOPED_TRACE(row.Name);
    const QWidget* control = controls[i];
    EXPECT_EQ(control->objectName(), row.Name) << "stacking position " << i;
    EXPECT_TRUE(IsKind(control, row.Type));
    EXPECT_EQ(control->geometry(), row.Geometry);
    if (row.Text != nullptr) {
      EXPECT_EQ(TextOf(control), QString::fromUtf8(row.Text));
    }
    EXPECT_EQ(control->isEnabled(), row.Enabled);
    EXPECT_EQ(control->isVisible(), row.Visible);
  }
}

TEST_F(WindowTest, InitialStateOfFlagsFieldsAndChoices) {
  EXPECT_FALSE(ExtraMarkupOn);
  EXPECT_TRUE(HelpHidden);
  EXPECT_EQ(History.FlightCount, 0);
  EXPECT_TRUE(PlotIsEmpty());
  EXPECT_TRUE(form->CheckBox1->isChecked());
  EXPECT_FALSE(form->Edit1->isReadOnly());
  EXPECT_FALSE(form->Edit2->isReadOnly());
  EXPECT_TRUE(form->Edit3->isReadOnly());
  EXPECT_TRUE(form->Edit4->isReadOnly());

  const QStringList colours{"Бирюзовый",   "Зелено-голубой", "Зеленый",   "Каштановый",
                            "Красный",     "Оливковый",      "Салатовый", "Синий",
                            "Темно-синий", "Фиолетовый",     "Черный"};
  ASSERT_EQ(form->ComboBox1->count(), colours.size());
  for (int i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(form->ComboBox1->itemText(i), colours[i]);
  }
  EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
  EXPECT_FALSE(form->ComboBox1->isEditable());

  EXPECT_TRUE(form->Memo1->isReadOnly());
  EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(form->Memo1->toPlainText(), HelpText());
}

// Every colour the list offers, as its item text reaches Calculate, gives its own pen: a name
// the pens did not know would silently keep the pen of the flight before.
TEST_F(WindowTest, EveryOfferedColourGivesItsPen) {
  const std::map<QString, Rgb> pens{{"Бирюзовый", {0, 255, 255}}, {"Зелено-голубой", {0, 128, 128}},
                                    {"Зеленый", {0, 128, 0}},     {"Каштановый", {128, 0, 0}},
                                    {"Красный", {255, 0, 0}},     {"Оливковый", {128, 128, 0}},
                                    {"Салатовый", {0, 255, 0}},   {"Синий", {0, 0, 255}},
                                    {"Темно-синий", {0, 0, 128}}, {"Фиолетовый", {128, 0, 128}},
                                    {"Черный", {0, 0, 0}}};
  constexpr Rgb Planted{1, 2, 3};  // no colour of the table
  ASSERT_EQ(form->ComboBox1->count(), static_cast<int>(pens.size()));
  for (int i = 0; i < form->ComboBox1->count(); ++i) {
    const QString name = form->ComboBox1->itemText(i);
    ASSERT_TRUE(pens.count(name)) << name.toStdString();
    PlotImage image;
    image.SetPenColor(Planted);
    SelectPenColor(image, name.toStdString());
    EXPECT_EQ(image.PenColor(), pens.at(name)) << name.toStdString();
  }
}

TEST_F(WindowTest, FocusStartsOnTheSpeedFieldAndFollowsTheTabOrder) {
  EXPECT_EQ(form->focusWidget(), form->Edit1);
  EXPECT_EQ(form->Edit1->selectedText(), "10");
  // The tab chain over every control that takes the focus by the keyboard.
  const std::vector<const QWidget*> expected{
      form->Edit1,   form->Edit2,   form->Button1, form->ComboBox1, form->Button2,   form->Edit3,
      form->Edit4,   form->Button3, form->Button4, form->Button5,   form->CheckBox1, form->Button6,
      form->Button7, form->Button8, form->Button9, form->Memo1};
  std::vector<const QWidget*> chain;
  const QWidget* widget = form->Edit1;
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->parentWidget() == form.get()) {
      chain.push_back(widget);
    }
    widget = widget->nextInFocusChain();
  } while (widget != form->Edit1);
  EXPECT_EQ(chain, expected);
  for (const QWidget* control : ChildControls(*form)) {
    if (dynamic_cast<const PanelControl*>(control) != nullptr ||
        dynamic_cast<const ImageControl*>(control) != nullptr) {
      EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();
    }
  }
}

TEST_F(WindowTest, NoButtonIsPressedByEnterOrEscape) {
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    EXPECT_FALSE(button->text().contains(u'&')) << button->objectName().toStdString();
  }
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  QTest::keyClick(form->Edit1, Qt::Key_Escape);
  QTest::keyClick(form->Button9, Qt::Key_Return);
  EXPECT_EQ(History.FlightCount, 0);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_TRUE(HelpHidden);
}

TEST_F(WindowTest, ColourListRowsAreThirteenPixelsHigh) {
  QStyleOptionViewItem option;
  const QModelIndex first = form->ComboBox1->model()->index(0, 0);
  EXPECT_EQ(form->ComboBox1->itemDelegate()->sizeHint(option, first).height(), 13);
}

namespace {

struct FontRow {
  const char* Control;
  const char* Face;
  int PixelSize;
  bool Bold;
  bool Italic;
};

// The faces of the layout; the window font is "MS Sans Serif", 11 px.
const FontRow Fonts[] = {
    {"Panel1", "Segoe Print", 21, true, true},
    {"Panel2", "MS Sans Serif", 11, false, false},
    {"Edit1", "MS Sans Serif", 11, false, false},
    {"Edit2", "MS Sans Serif", 11, false, false},
    {"Panel3", "MS Sans Serif", 11, false, false},
    {"Panel4", "MS Sans Serif", 11, false, false},
    {"Button1", "TrueGritCTT", 24, true, true},
    {"ComboBox1", "MS Sans Serif", 11, false, false},
    {"Panel5", "MS Sans Serif", 11, false, false},
    {"Button2", "Monotype Corsiva", 21, true, true},
    {"Panel6", "MS Sans Serif", 11, false, false},
    {"Panel7", "MS Sans Serif", 11, false, false},
    {"Edit3", "MS Sans Serif", 11, false, false},
    {"Edit4", "MS Sans Serif", 11, false, false},
    {"Button3", "Arial", 13, false, false},
    {"Button4", "Arial", 13, false, false},
    {"Panel8", "MS Sans Serif", 11, false, false},
    {"Button5", "Arial", 13, false, false},
    {"CheckBox1", "MS Sans Serif", 13, true, false},
    {"Button6", "Arial", 13, false, false},
    {"Button7", "Arial", 13, false, false},
    {"Button8", "Arial", 13, false, false},
    {"Button9", "Times New Roman", 16, true, false},
    {"Memo1", "Segoe Print", 16, true, false},
};

// The room a control gives its caption [px].
QRect CaptionRoom(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  }
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, combo);
  }
  // A panel: inside its one-pixel bevel.
  return control->rect().adjusted(1, 1, -1, -1);
}

}  // namespace

TEST_F(WindowTest, EveryFaceIsRequestedOrStoodInForByOneWithCyrillic) {
  for (const FontRow& row : Fonts) {
    SCOPED_TRACE(row.Control);
    const auto* control = form->findChild<QWidget*>(row.Control);
    ASSERT_NE(control, nullptr);
    const QFont font = control->font();
    const FontSubstitute chosen = SubstituteFor(row.Face);
    EXPECT_EQ(font.family(), chosen.Family);
    EXPECT_EQ(font.pixelSize(), row.PixelSize);
    EXPECT_EQ(font.bold(), row.Bold);
    EXPECT_EQ(font.italic(), row.Italic);
    // The face really drawn is the one chosen, and it has Russian letters.
    const QString drawn = QFontInfo(font).family();
    EXPECT_TRUE(drawn.startsWith(chosen.Family)) << drawn.toStdString();
    EXPECT_TRUE(QFontDatabase::writingSystems(chosen.Family).contains(QFontDatabase::Cyrillic));
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'Ж'));
  }
}

TEST_F(WindowTest, EveryCaptionFitsItsControl) {
  std::vector<std::pair<QWidget*, QString>> captions;
  for (QWidget* control : ChildControls(*form)) {
    if (const QString text = TextOf(control); !text.isEmpty()) {
      captions.emplace_back(control, text);
    }
  }
  // Both captions of the help button, and the longest colour name in the list.
  captions.emplace_back(form->Button9, QStringLiteral("Назад"));
  captions.emplace_back(form->ComboBox1, QStringLiteral("Зелено-голубой"));
  for (const auto& [control, text] : captions) {
    SCOPED_TRACE(control->objectName().toStdString() + ": " + text.toStdString());
    const QFontMetrics metrics(control->font());
    const QRect room = CaptionRoom(control);
    EXPECT_LE(metrics.horizontalAdvance(text), room.width());
    EXPECT_LE(metrics.height(), room.height());
  }
}

TEST_F(WindowTest, HelpTextFollowsItsOutlineAndIsLongerThanTheMemo) {
  const QStringList lines = HelpText().split(u'\n');
  EXPECT_EQ(lines.front(), "ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ИСПОЛЬЗОВАНИЯ");
  EXPECT_EQ(lines[1], "");
  const QStringList headings{"1. Общая информация", "2.Входные значения.",
                             "3. Описания кнопок программы", "4. Ограничения на вводимые значения",
                             "5. Контакты и авторство"};
  qsizetype at = 0;
  for (const QString& heading : headings) {
    const qsizetype found = lines.indexOf(heading, at);
    ASSERT_GT(found, at) << heading.toStdString();
    EXPECT_EQ(lines[found - 1], "") << "an empty line before " << heading.toStdString();
    at = found;
  }
  EXPECT_EQ(lines.filter(QRegularExpression("^>>>")).size(), 6);
  // The entry on the animation box tells the pace of a trace (5 × 145 samples of the start
  // flight at 50 ms each take 7.25 s) and the one key that finishes it.
  const QStringList animation = lines.filter(QStringLiteral("«Вкл/откл анимацию полета»"));
  ASSERT_EQ(animation.size(), 1);
  // It also tells that closing the window ends a trace and the program, without the flight (as
  // ACloseRequestDuringAnAnimationEndsItAndTheProgram shows).
  for (const char* told : {"в пять раз медленнее", "0,01 с", "50 мс", "около 7 секунд", "Esc",
                           "Закрытие окна во время построения", "программа завершается",
                           "траектория не запоминается"}) {
    EXPECT_TRUE(animation[0].contains(QString::fromUtf8(told))) << told;
  }
  // The contact section names a contact in the classroom, which needs no host name.
  const qsizetype contacts = lines.indexOf(QStringLiteral("5. Контакты и авторство"));
  ASSERT_GT(contacts, 0);
  ASSERT_LT(contacts + 1, lines.size());
  EXPECT_TRUE(lines[contacts + 1].contains(
      QStringLiteral("учителю или администратору компьютерного класса")));
  // The window is all Russian: its only Latin words are the names of the two inputs and of the
  // key, so no English term, address or host name stands in it.
  QStringList latinWords;
  const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
  for (auto match = latin.globalMatch(HelpText()); match.hasNext();) {
    latinWords.append(match.next().captured());
  }
  latinWords.sort();
  latinWords.removeDuplicates();
  EXPECT_EQ(latinWords.join(u' ').toStdString(), "Esc V a");
  EXPECT_FALSE(HelpText().contains(QStringLiteral("пяти секунд")));
  EXPECT_TRUE(lines.back().startsWith("Для возврата к программе"));
  EXPECT_TRUE(lines.back().contains("«Назад»"));

  // Shown, the text needs the scroll bar.
  Press(form->Button9);
  ASSERT_TRUE(form->Memo1->isVisible());
  QCoreApplication::processEvents();
  EXPECT_GT(form->Memo1->verticalScrollBar()->maximum(), 0);
}
