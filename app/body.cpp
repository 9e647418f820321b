#include "app/body.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <iterator>

#include "app/Accessibility.h"
#include "app/CommandGuard.h"
#include "app/Controls.h"
#include "app/FontChoice.h"
#include "app/HelpText.h"
#include "app/WindowPlacement.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/FloatError.h"
#include "platform/NumberText.h"
#include "platform/gui/MessageBox.h"
#include "plot/Drawing.h"

bool ExtraMarkupOn = false;
bool HelpHidden = true;
TForm1* Form1 = nullptr;

namespace {

// Captions and messages.
const QString HelpShownCaption = QStringLiteral("Назад");
const QString HelpHiddenCaption = QStringLiteral("О программе");
const QString OutOfRangeText = QStringLiteral(
    "Неверные значения скорости v и угла а! V - величина положительная а - угол первой "
    "четверти: 0<a<90");
const QString TooFastText = QStringLiteral(
    "7900 м/сек - это первая космическая скорость для предметов на Земле! При бо'льшей "
    "скорости он покинет нашу планету.");
const QString NotANumberText = QStringLiteral("Неправильный ввод данных");
const QString HistoryFullText = QStringLiteral(
    "Достигнуто наибольшее число траекторий: 101. Нажмите «Очистить», чтобы начать заново.");

// The faces of the layout.
const QString MsSansSerif = QStringLiteral("MS Sans Serif");
const QString Arial = QStringLiteral("Arial");
const QString SegoePrint = QStringLiteral("Segoe Print");
const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString MonotypeCorsiva = QStringLiteral("Monotype Corsiva");
const QString TrueGrit = QStringLiteral("TrueGritCTT");

const QColor Aqua(0x00, 0xFF, 0xFF);
const QColor Blue(0x00, 0x00, 0xFF);
const QColor Navy(0x00, 0x00, 0x80);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor SkyBlue(0xA6, 0xCA, 0xF0);
const QColor Teal(0x00, 0x80, 0x80);

// Sets a colour for the enabled states only, so that a disabled control still greys out.
void SetEnabledColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Active, role, colour);
  palette.setColor(QPalette::Inactive, role, colour);
  control->setPalette(palette);
}

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

PanelControl* MakePanel(QWidget* form, const char* name, QRect area, const QString& caption,
                        const QColor& background) {
  return Place(new PanelControl(form, caption, background), name, area.x(), area.y(), area.width(),
               area.height());
}

QPushButton* MakeButton(QWidget* form, const char* name, QRect area, const QString& caption,
                        const QFont& font, bool enabled) {
  auto* button =
      Place(new QPushButton(caption, form), name, area.x(), area.y(), area.width(), area.height());
  button->setFont(font);
  // Neither Enter nor Escape may press a button of the window.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setEnabled(enabled);
  return button;
}

QLineEdit* MakeEdit(QWidget* form, const char* name, QRect area, const QString& text,
                    bool readOnly) {
  auto* edit =
      Place(new QLineEdit(text, form), name, area.x(), area.y(), area.width(), area.height());
  edit->setReadOnly(readOnly);
  return edit;
}

// The rows of the colour list are 13 px high.
class ListRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
  }
};

QString NumberText(Extended value) {
  return QString::fromStdU16String(WriteNumber(value));
}

// The input step of Calculate: reads the speed and the angle, checks them and stores them in
// row FlightCount. Any text that is not a number, or a value too large for a double, is
// rejected as such; nothing is stored unless every check passes.
enum class InputVerdict { Accepted, OutOfRange, TooFast, NotANumber };

InputVerdict StoreInput(const QString& speedText, const QString& angleText) {
  try {
    const Extended speedRead = ReadNumber(speedText.toStdU16String());
    const double speed = StoreDouble(speedRead);  // [m/s]
    const Extended degreesRead = ReadNumber(angleText.toStdU16String());
    StoreDouble(DegreesToRadians(degreesRead));  // [rad]; only whether it fits matters here
    if (!(speed > 0 && degreesRead > 0 && degreesRead < 90)) {
      return InputVerdict::OutOfRange;
    }
    if (!(speed < 7900)) {
      return InputVerdict::TooFast;
    }
    StoreFlightInput(History, speedRead, degreesRead);
    return InputVerdict::Accepted;
  } catch (const ConvertError&) {
    return InputVerdict::NotANumber;
  } catch (const FloatError&) {
    return InputVerdict::NotANumber;
  }
}

const QString& VerdictText(InputVerdict verdict) {
  switch (verdict) {
    case InputVerdict::OutOfRange:
      return OutOfRangeText;
    case InputVerdict::TooFast:
      return TooFastText;
    case InputVerdict::Accepted:
    case InputVerdict::NotANumber:
      break;
  }
  return NotANumberText;
}

// Draws flights 0 … count − 1, each in its own colour, all at the scales of `scales`. The flight
// at index `animated` (if any) is traced in motion.
void DrawTrajectories(PlotImage& plot, int count, const FlightRow& scales, int animated = -1) {
  for (int i = 0; i < count; ++i) {
    const FlightRow& flight = History.FlightTable[i];
    SelectPenColor(plot, History.FlightColors[i]);
    DrawFlight(plot, i == animated ? 1 : 0, flight.Speed, flight.Angle, scales.ScaleX,
               scales.ScaleY);
  }
}

bool IsStored(int index) {
  return index >= 0 && index < History.FlightCount;
}

void DrawGridIfOn(PlotImage& plot) {
  if (ExtraMarkupOn) {
    DrawExtraMarkup(plot);
  }
}

// Writes the selected flight's range, height, speed and whole degrees into the four fields.
void ShowSelectedFlight(TForm1& form) {
  const ShownFlight shown = ShowStoredFlight(History, History.CurrentFlight);
  form.Edit4->setText(NumberText(shown.Range));
  form.Edit3->setText(NumberText(shown.Height));
  form.Edit1->setText(NumberText(shown.Speed));
  form.Edit2->setText(QString::number(shown.Degrees));
}

// The buttons after a command that selected a flight by maximum or by Next.
void SetBrowsingButtons(TForm1& form) {
  if (History.CurrentFlight >= History.FlightCount - 1) {
    form.Button4->setEnabled(false);
  }
  if (History.CurrentFlight > 0) {
    form.Button3->setEnabled(true);
  }
}

// Maximum height and maximum range: select by the value, redraw at its scales.
void ScaleByMaximum(TForm1& form, FlightValue value) {
  if (History.FlightCount < 1) {
    return;  // nothing stored to select; the buttons are disabled then anyway
  }
  History.CurrentFlight = SelectByMaximum(History, value);
  PlotImage& plot = form.Image1->Picture;
  const FlightRow& selected = History.FlightTable[History.CurrentFlight];
  plot.Clear();
  DrawAxes(plot);
  DrawScaleLabels(plot, selected.ScaleX, selected.ScaleY);
  DrawGridIfOn(plot);
  DrawTrajectories(plot, History.FlightCount, selected);
  SetBrowsingButtons(form);
  ShowSelectedFlight(form);
}

// Markup on and off: both redraw labels and trajectories at the selected flight's scales.
void RedrawForMarkup(TForm1& form) {
  PlotImage& plot = form.Image1->Picture;
  const FlightRow& selected = History.FlightTable[History.CurrentFlight];
  plot.Clear();
  DrawAxes(plot);
  DrawScaleLabels(plot, selected.ScaleX, selected.ScaleY);
  DrawTrajectories(plot, History.FlightCount, selected);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  InstallAccessibleInterfaces();  // before any control can be asked for its interface
  Form1 = this;
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  PlaceOuterGeometry(*this, QRect(88, 93, 1020, 600));
  // The window's background is the theme's button shadow.
  setBackgroundRole(QPalette::Dark);
  setAutoFillBackground(true);
  setFont(LayoutFont(MsSansSerif, 11, false, false));

  Image1 = Place(new ImageControl(this), "Image1", 10, 60, 800, 450);
  Image1->setEnabled(false);

  Panel1 = MakePanel(this, "Panel1", {10, 5, 850, 50},
                     QStringLiteral("Программа для расчета полета тела, брошеного под углом к "
                                    "горизонту"),
                     Aqua);
  Panel1->setFont(LayoutFont(SegoePrint, 21, true, true));
  SetEnabledColour(Panel1, QPalette::WindowText, Blue);
  Panel2 = MakePanel(this, "Panel2", {820, 64, 175, 41}, QStringLiteral("Параметры полета:"), Navy);
  Panel2->setFont(LayoutFont(MsSansSerif, 11, false, false));
  SetEnabledColour(Panel2, QPalette::WindowText, Yellow);

  Edit1 = MakeEdit(this, "Edit1", {930, 120, 60, 21}, QStringLiteral("10"), false);
  Edit2 = MakeEdit(this, "Edit2", {930, 160, 60, 21}, QStringLiteral("45"), false);
  Panel3 =
      MakePanel(this, "Panel3", {820, 120, 100, 25}, QStringLiteral("Нач. скорость,м/с"), SkyBlue);
  Panel4 = MakePanel(this, "Panel4", {820, 160, 100, 25}, QStringLiteral("Угол, градусы"), SkyBlue);

  Button1 = MakeButton(this, "Button1", {820, 260, 175, 45}, QStringLiteral("Рассчитать!"),
                       LayoutFont(TrueGrit, 24, true, true), true);

  ComboBox1 = Place(new QComboBox(this), "ComboBox1", 820, 224, 175, 21);
  ComboBox1->setEditable(false);
  ComboBox1->setItemDelegate(new ListRowDelegate(ComboBox1));
  ComboBox1->addItems(
      {QStringLiteral("Бирюзовый"), QStringLiteral("Зелено-голубой"), QStringLiteral("Зеленый"),
       QStringLiteral("Каштановый"), QStringLiteral("Красный"), QStringLiteral("Оливковый"),
       QStringLiteral("Салатовый"), QStringLiteral("Синий"), QStringLiteral("Темно-синий"),
       QStringLiteral("Фиолетовый"), QStringLiteral("Черный")});
  ComboBox1->setCurrentIndex(0);
  Panel5 =
      MakePanel(this, "Panel5", {820, 200, 175, 25}, QStringLiteral("Цвет траектории:"), SkyBlue);

  Button2 = MakeButton(this, "Button2", {820, 310, 175, 33}, QStringLiteral("Очистить"),
                       LayoutFont(MonotypeCorsiva, 21, true, true), false);
  SetEnabledColour(Button2, QPalette::ButtonText, Blue);
  Panel6 =
      MakePanel(this, "Panel6", {820, 351, 100, 25}, QStringLiteral("Макс. высота, м"), SkyBlue);
  Panel7 = MakePanel(this, "Panel7", {820, 386, 100, 25}, QStringLiteral("Дальность, м"), SkyBlue);
  Edit3 = MakeEdit(this, "Edit3", {930, 351, 60, 21}, QStringLiteral("0"), true);
  Edit4 = MakeEdit(this, "Edit4", {930, 386, 60, 21}, QStringLiteral("0"), true);

  const QFont arial = LayoutFont(Arial, 13, false, false);
  Button3 =
      MakeButton(this, "Button3", {820, 448, 85, 41}, QStringLiteral("Предыдущая"), arial, false);
  Button4 =
      MakeButton(this, "Button4", {910, 448, 85, 41}, QStringLiteral("Следующая"), arial, false);
  Panel8 = MakePanel(this, "Panel8", {820, 424, 175, 25},
                     QStringLiteral("Масштабировать график по..."), SkyBlue);
  Panel8->setFont(LayoutFont(MsSansSerif, 11, false, false));
  Button5 = MakeButton(this, "Button5", {820, 495, 175, 25},
                       QStringLiteral("По максимальной высоте"), arial, false);

  CheckBox1 = Place(new QCheckBox(QStringLiteral("Вкл/откл анимацию полета"), this), "CheckBox1",
                    550, 520, 260, 25);
  CheckBox1->setFont(LayoutFont(MsSansSerif, 13, true, false));
  CheckBox1->setBackgroundRole(QPalette::Window);
  SetEnabledColour(CheckBox1, QPalette::Window, Teal);
  CheckBox1->setAutoFillBackground(true);
  CheckBox1->setChecked(true);

  Button6 = MakeButton(this, "Button6", {820, 525, 175, 25},
                       QStringLiteral("По максимальной дальности"), arial, false);
  Button7 = MakeButton(this, "Button7", {10, 520, 250, 25},
                       QStringLiteral("Включить дополнительную разметку"), arial, false);
  Button8 = MakeButton(this, "Button8", {280, 520, 250, 25},
                       QStringLiteral("Отключить дополнительную разметку"), arial, false);
  Button9 = MakeButton(this, "Button9", {865, 8, 130, 41}, HelpHiddenCaption,
                       LayoutFont(TimesNewRoman, 16, true, false), true);

  Memo1 = Place(new QPlainTextEdit(HelpText(), this), "Memo1", 10, 60, 985, 490);
  Memo1->setFont(LayoutFont(SegoePrint, 16, true, false));
  Memo1->setReadOnly(true);
  Memo1->setFocusPolicy(Qt::StrongFocus);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVisible(!HelpHidden);

  // The controls that can take the focus, in the layout's tab order.
  QWidget* const tabOrder[] = {Edit1,   Edit2,   Button1, ComboBox1, Button2,   Edit3,
                               Edit4,   Button3, Button4, Button5,   CheckBox1, Button6,
                               Button7, Button8, Button9, Memo1};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  Edit1->setFocus();
  Edit1->selectAll();

  const auto bind = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
      RunCommand(*Image1, [this, button, handler] { (this->*handler)(button); });
    });
  };
  bind(Button1, &TForm1::Button1Click);
  bind(Button2, &TForm1::Button2Click);
  bind(Button3, &TForm1::Button3Click);
  bind(Button4, &TForm1::Button4Click);
  bind(Button5, &TForm1::Button5Click);
  bind(Button6, &TForm1::Button6Click);
  bind(Button7, &TForm1::Button7Click);
  bind(Button8, &TForm1::Button8Click);
  bind(Button9, &TForm1::Button9Click);

  DescribeForScreenReaders(*this);
}

TForm1::~TForm1() {
  if (Form1 == this) {
    Form1 = nullptr;
  }
}

void TForm1::Button1Click(QObject*) {
  // A full history takes no more flights; nothing is written beyond the last row.
  if (History.FlightCount >= MaxFlights) {
    ShowMessageBox(HistoryFullText);
    return;
  }
  PlotImage& plot = Image1->Picture;
  plot.Clear();
  DrawAxes(plot);
  History.FlightColors[History.FlightCount] = ComboBox1->currentText().toStdString();

  const InputVerdict verdict = StoreInput(Edit1->text(), Edit2->text());
  if (verdict != InputVerdict::Accepted) {
    Image1->update();  // the bare axes show while the message is open
    ShowMessageBox(VerdictText(verdict));
    return;
  }

  // Not guarded: a range or height too small for its scale factor raises a floating-point
  // error here, which ends the command with the row partly written but not stored.
  const FlightRow& added = History.FlightTable[History.FlightCount];
  const double range = StoreFlightRange(History);  // [m]; sets ScaleX
  Edit4->setText(NumberText(DisplayRound(range)));
  const double height = StoreFlightHeight(History);  // [m]; sets ScaleY
  Edit3->setText(NumberText(DisplayRound(height)));

  DrawScaleLabels(plot, added.ScaleX, added.ScaleY);
  DrawGridIfOn(plot);
  const int animated = CheckBox1->isChecked() ? History.FlightCount : -1;
  DrawTrajectories(plot, History.FlightCount + 1, added, animated);
  if (Image1->Animation.CutShort()) {
    return;  // the window is closing
  }

  Button3->setEnabled(History.FlightCount >= 1);
  CommitFlight(History);
  Button5->setEnabled(true);
  Button6->setEnabled(true);
  Button2->setEnabled(true);
  Button7->setEnabled(true);
  // The new flight is the last one: there is no next flight to step to.
  Button4->setEnabled(false);
}

void TForm1::Button2Click(QObject*) {
  Image1->Picture.Clear();
  History.FlightCount = 0;
  History.CurrentFlight = 0;
  Button5->setEnabled(false);
  Button6->setEnabled(false);
  Button2->setEnabled(false);
  Button7->setEnabled(false);
  // With nothing stored there is neither a previous nor a next flight.
  Button3->setEnabled(false);
  Button4->setEnabled(false);
}

void TForm1::Button3Click(QObject*) {
  if (!IsStored(History.CurrentFlight - 1)) {
    return;  // no stored flight before the selected one
  }
  PlotImage& plot = Image1->Picture;
  plot.Clear();
  --History.CurrentFlight;
  const FlightRow& selected = History.FlightTable[History.CurrentFlight];
  DrawAxes(plot);
  DrawScaleLabels(plot, selected.ScaleX, selected.ScaleY);
  DrawGridIfOn(plot);
  DrawTrajectories(plot, History.FlightCount, selected);
  if (History.CurrentFlight == 0) {
    Button3->setEnabled(false);
  }
  if (History.CurrentFlight < History.FlightCount - 1) {
    Button4->setEnabled(true);
  }
  ShowSelectedFlight(*this);
}

void TForm1::Button4Click(QObject*) {
  if (!IsStored(History.CurrentFlight + 1)) {
    return;  // no stored flight after the selected one
  }
  PlotImage& plot = Image1->Picture;
  plot.Clear();
  ++History.CurrentFlight;
  const FlightRow& selected = History.FlightTable[History.CurrentFlight];
  DrawAxes(plot);
  DrawGridIfOn(plot);
  DrawTrajectories(plot, History.FlightCount, selected);
  DrawScaleLabels(plot, selected.ScaleX, selected.ScaleY);
  SetBrowsingButtons(*this);
  ShowSelectedFlight(*this);
}

void TForm1::Button5Click(QObject*) {
  ScaleByMaximum(*this, FlightHeight);
}

void TForm1::Button6Click(QObject*) {
  ScaleByMaximum(*this, FlightRange);
}

void TForm1::Button7Click(QObject*) {
  RedrawForMarkup(*this);
  DrawExtraMarkup(Image1->Picture);
  ExtraMarkupOn = true;
  Button7->setEnabled(false);
  Button8->setEnabled(true);
}

void TForm1::Button8Click(QObject*) {
  RedrawForMarkup(*this);
  ExtraMarkupOn = false;
  Button7->setEnabled(true);
  Button8->setEnabled(false);
}

void TForm1::Button9Click(QObject*) {
  HelpHidden = !HelpHidden;
  Memo1->setVisible(!HelpHidden);
  Button9->setText(HelpHidden ? HelpHiddenCaption : HelpShownCaption);
}
