#include "app/window/body.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <iterator>

#include "app/accessibility/Accessibility.h"
#include "app/accessibility/ResultNotices.h"
#include "app/lesson/LessonCommands.h"
#include "app/window/CommandGuard.h"
#include "app/window/Controls.h"
#include "app/window/FontChoice.h"
#include "app/window/HelpText.h"
#include "app/window/PointReadout.h"
#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/MessageBox.h"
#include "platform/shell/WindowPlacement.h"
#include "plot/Drawing.h"
#include "plot/LayoutFaces.h"
#include "plot/PenColors.h"
#include "plot/Redraw.h"

bool ExtraMarkupOn = false;
bool HelpHidden = true;
PlotScale ShownScale;
TForm1* Form1 = nullptr;

void ResetProgramState() {
  History = FlightHistory{};
  ExtraMarkupOn = false;
  HelpHidden = true;
  ShownScale = PlotScale{};
}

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
using LayoutFaces::Arial;
using LayoutFaces::MonotypeCorsiva;
using LayoutFaces::MsSansSerif;
using LayoutFaces::SegoePrint;
using LayoutFaces::TimesNewRoman;
using LayoutFaces::TrueGrit;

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

bool IsStored(int index) {
  return index >= 0 && index < History.FlightCount;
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

// What the plot shows after a redraw at the selected flight's scales.
PlotReport Redrawn(const PlotLayers& layers) {
  return {PlotReport::Shows::Flights, layers};
}

// Records what the plot now shows, once, for all that read it: the scales of the layers' scale row
// and the layers (ShownScale, for the point readout and the printed page; none over an empty plot
// or the bare axes) and the plot's description for the screen reader. Called when the drawing is
// done, so that a drawing that fails leaves both as they were.
void RecordPlot(TForm1& form, const PlotReport& report) {
  if (report.What == PlotReport::Shows::Flights) {
    const FlightRow& scales = History.FlightTable[report.Layers.ScaleRow];
    ShownScale = {true, scales.ScaleX, scales.ScaleY, report.Layers};
  } else {
    ShownScale = PlotScale{};
  }
  NarratePlot(*form.Image1, report);
}

// A redraw of every stored flight at the selected flight's scales, in the given order; the grid
// where the order has a place for it and `gridOn` says so.
PlotLayers SelectedFlightLayers(LayerOrder order, bool gridOn) {
  return {order, History.FlightCount, History.CurrentFlight, gridOn};
}

void Redraw(TForm1& form, const PlotLayers& layers) {
  RedrawPlot(form.Image1->Picture, History, layers);
  RecordPlot(form, Redrawn(layers));
}

// Maximum height and maximum range: select by the value, redraw at its scales.
void ScaleByMaximum(TForm1& form, FlightValue value) {
  if (History.FlightCount < 1) {
    return;  // nothing stored to select; the buttons are disabled then anyway
  }
  History.CurrentFlight = SelectByMaximum(History, value);
  Redraw(form, SelectedFlightLayers(LayerOrder::LabelsGridFlights, ExtraMarkupOn));
  SetBrowsingButtons(form);
  ShowSelectedFlight(form);
}

// The window itself: its name, title, place, background and font.
void SetUpWindow(TForm1& form) {
  form.setObjectName(QStringLiteral("Form1"));
  form.setWindowTitle(QStringLiteral("Form1"));
  PlaceOuterGeometry(form, QRect(88, 93, 1020, 600));
  // The window's background is the theme's button shadow.
  form.setBackgroundRole(QPalette::Dark);
  form.setAutoFillBackground(true);
  form.setFont(LayoutFont(MsSansSerif, 11, false, false));
}

// The plot, the title and the input fields with their labels: Image1 … Panel4.
void MakeTitleAndInputs(TForm1& form) {
  form.Image1 = Place(new ImageControl(&form), "Image1", 10, 60, 800, 450);
  form.Image1->setEnabled(false);

  form.Panel1 = MakePanel(&form, "Panel1", {10, 5, 850, 50},
                          QStringLiteral("Программа для расчета полета тела, брошеного под углом к "
                                         "горизонту"),
                          Aqua);
  form.Panel1->setFont(LayoutFont(SegoePrint, 21, true, true));
  SetEnabledColour(form.Panel1, QPalette::WindowText, Blue);
  form.Panel2 =
      MakePanel(&form, "Panel2", {820, 64, 175, 41}, QStringLiteral("Параметры полета:"), Navy);
  form.Panel2->setFont(LayoutFont(MsSansSerif, 11, false, false));
  SetEnabledColour(form.Panel2, QPalette::WindowText, Yellow);

  form.Edit1 = MakeEdit(&form, "Edit1", {930, 120, 60, 21}, QStringLiteral("10"), false);
  form.Edit2 = MakeEdit(&form, "Edit2", {930, 160, 60, 21}, QStringLiteral("45"), false);
  form.Panel3 =
      MakePanel(&form, "Panel3", {820, 120, 100, 25}, QStringLiteral("Нач. скорость,м/с"), SkyBlue);
  form.Panel4 =
      MakePanel(&form, "Panel4", {820, 160, 100, 25}, QStringLiteral("Угол, градусы"), SkyBlue);
}

// Calculate and the colour list with its label: Button1, ComboBox1, Panel5.
void MakeCalculateAndColour(TForm1& form) {
  form.Button1 = MakeButton(&form, "Button1", {820, 260, 175, 45}, QStringLiteral("Рассчитать!"),
                            LayoutFont(TrueGrit, 24, true, true), true);

  form.ComboBox1 = Place(new QComboBox(&form), "ComboBox1", 820, 224, 175, 21);
  form.ComboBox1->setEditable(false);
  form.ComboBox1->setItemDelegate(new ListRowDelegate(form.ComboBox1));
  for (const PenColorEntry& colour : PenColors) {
    if (colour.Offered) {
      form.ComboBox1->addItem(
          QString::fromUtf8(colour.Name.data(), static_cast<qsizetype>(colour.Name.size())));
    }
  }
  form.ComboBox1->setCurrentIndex(0);
  form.Panel5 =
      MakePanel(&form, "Panel5", {820, 200, 175, 25}, QStringLiteral("Цвет траектории:"), SkyBlue);
}

// Clear and the two result fields with their labels: Button2 … Edit4.
void MakeResults(TForm1& form) {
  form.Button2 = MakeButton(&form, "Button2", {820, 310, 175, 33}, QStringLiteral("Очистить"),
                            LayoutFont(MonotypeCorsiva, 21, true, true), false);
  SetEnabledColour(form.Button2, QPalette::ButtonText, Blue);
  form.Panel6 =
      MakePanel(&form, "Panel6", {820, 351, 100, 25}, QStringLiteral("Макс. высота, м"), SkyBlue);
  form.Panel7 =
      MakePanel(&form, "Panel7", {820, 386, 100, 25}, QStringLiteral("Дальность, м"), SkyBlue);
  form.Edit3 = MakeEdit(&form, "Edit3", {930, 351, 60, 21}, QStringLiteral("0"), true);
  form.Edit4 = MakeEdit(&form, "Edit4", {930, 386, 60, 21}, QStringLiteral("0"), true);
}

// The browsing buttons, their heading and the animation box: Button3 … Button6.
void MakeBrowsingAndAnimation(TForm1& form) {
  const QFont arial = LayoutFont(Arial, 13, false, false);
  form.Button3 =
      MakeButton(&form, "Button3", {820, 448, 85, 41}, QStringLiteral("Предыдущая"), arial, false);
  form.Button4 =
      MakeButton(&form, "Button4", {910, 448, 85, 41}, QStringLiteral("Следующая"), arial, false);
  form.Panel8 = MakePanel(&form, "Panel8", {820, 424, 175, 25},
                          QStringLiteral("Масштабировать график по..."), SkyBlue);
  form.Panel8->setFont(LayoutFont(MsSansSerif, 11, false, false));
  form.Button5 = MakeButton(&form, "Button5", {820, 495, 175, 25},
                            QStringLiteral("По максимальной высоте"), arial, false);

  form.CheckBox1 = Place(new QCheckBox(QStringLiteral("Вкл/откл анимацию полета"), &form),
                         "CheckBox1", 550, 520, 260, 25);
  form.CheckBox1->setFont(LayoutFont(MsSansSerif, 13, true, false));
  form.CheckBox1->setBackgroundRole(QPalette::Window);
  SetEnabledColour(form.CheckBox1, QPalette::Window, Teal);
  form.CheckBox1->setAutoFillBackground(true);
  form.CheckBox1->setChecked(true);

  form.Button6 = MakeButton(&form, "Button6", {820, 525, 175, 25},
                            QStringLiteral("По максимальной дальности"), arial, false);
}

// The markup buttons, the help toggle and the help text: Button7 … Memo1.
void MakeMarkupAndHelp(TForm1& form) {
  const QFont arial = LayoutFont(Arial, 13, false, false);
  form.Button7 = MakeButton(&form, "Button7", {10, 520, 250, 25},
                            QStringLiteral("Включить дополнительную разметку"), arial, false);
  form.Button8 = MakeButton(&form, "Button8", {280, 520, 250, 25},
                            QStringLiteral("Отключить дополнительную разметку"), arial, false);
  form.Button9 = MakeButton(&form, "Button9", {865, 8, 130, 41}, HelpHiddenCaption,
                            LayoutFont(TimesNewRoman, 16, true, false), true);

  form.Memo1 = Place(new QPlainTextEdit(HelpText(), &form), "Memo1", 10, 60, 985, 490);
  form.Memo1->setFont(LayoutFont(SegoePrint, 16, true, false));
  form.Memo1->setReadOnly(true);
  form.Memo1->setFocusPolicy(Qt::StrongFocus);
  form.Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  form.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  form.Memo1->setVisible(!HelpHidden);
}

// The controls that can take the focus, in the layout's tab order; the focus starts on Edit1.
void SetTabOrder(TForm1& form) {
  QWidget* const tabOrder[] = {form.Edit1,   form.Edit2,   form.Button1,   form.ComboBox1,
                               form.Button2, form.Edit3,   form.Edit4,     form.Button3,
                               form.Button4, form.Button5, form.CheckBox1, form.Button6,
                               form.Button7, form.Button8, form.Button9,   form.Memo1};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  form.Edit1->setFocus();
  form.Edit1->selectAll();
}

// Every button runs its handler through the one gate of the commands; a screen reader is told
// what the command showed once it has ended without an error.
void BindCommands(TForm1& form) {
  const auto bind = [&form](QPushButton* button, void (TForm1::*handler)(QObject*)) {
    QObject::connect(button, &QPushButton::clicked, &form, [&form, button, handler] {
      RunCommand(*form.Image1, [&form, button, handler] {
        const CommandNotice notice(form, button);
        (form.*handler)(button);
        notice.Tell();
      });
    });
  };
  bind(form.Button1, &TForm1::Button1Click);
  bind(form.Button2, &TForm1::Button2Click);
  bind(form.Button3, &TForm1::Button3Click);
  bind(form.Button4, &TForm1::Button4Click);
  bind(form.Button5, &TForm1::Button5Click);
  bind(form.Button6, &TForm1::Button6Click);
  bind(form.Button7, &TForm1::Button7Click);
  bind(form.Button8, &TForm1::Button8Click);
  bind(form.Button9, &TForm1::Button9Click);
}

ScreenReaderControls ControlsForScreenReaders(TForm1& form) {
  return {&form,
          form.Image1,
          {form.Panel1, form.Panel2, form.Panel3, form.Panel4, form.Panel5, form.Panel6,
           form.Panel7, form.Panel8},
          form.Edit1,
          form.Edit2,
          form.Edit3,
          form.Edit4,
          form.ComboBox1,
          form.CheckBox1,
          form.Memo1,
          {form.Button1, form.Button2, form.Button3, form.Button4, form.Button5, form.Button6,
           form.Button7, form.Button8, form.Button9}};
}

NoticeControls ControlsForNotices(TForm1& form) {
  return {&form,        form.Button1, form.Button2, form.Button3, form.Button4, form.Button5,
          form.Button6, form.Edit3,   form.Edit4,   form.Button9, form.Memo1};
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  InstallAccessibleInterfaces(this);  // before any control can be asked for its interface
  Form1 = this;
  // The controls in the order of the layout, which is their stacking order.
  SetUpWindow(*this);
  MakeTitleAndInputs(*this);
  MakeCalculateAndColour(*this);
  MakeResults(*this);
  MakeBrowsingAndAnimation(*this);
  MakeMarkupAndHelp(*this);
  SetTabOrder(*this);
  BindCommands(*this);
  DescribeForScreenReaders(ControlsForScreenReaders(*this));
  AttachResultNotices(ControlsForNotices(*this));
  AttachLessonCommands(*this, *Image1);
  AttachPointReadout(*Image1);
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
  RecordPlot(*this, {PlotReport::Shows::AxesOnly});
  History.FlightColors[History.FlightCount] = ComboBox1->currentText().toStdString();

  const InputVerdict verdict = StoreInput(Edit1->text(), Edit2->text());
  if (verdict != InputVerdict::Accepted) {
    Image1->update();  // the bare axes show while the message is open
    ShowMessageBox(VerdictText(verdict));
    return;
  }

  // Not guarded: a range or height too small for its scale factor raises a floating-point
  // error here, which ends the command with the row partly written but not stored.
  const double range = StoreFlightRange(History);  // [m]; sets ScaleX
  Edit4->setText(NumberText(DisplayRound(range)));
  const double height = StoreFlightHeight(History);  // [m]; sets ScaleY
  Edit3->setText(NumberText(DisplayRound(height)));

  // Every flight up to the new one at the new one's scales, the new one traced last.
  const int added = History.FlightCount;
  const PlotLayers layers{LayerOrder::LabelsGridFlights, added + 1, added, ExtraMarkupOn,
                          CheckBox1->isChecked() ? added : -1};
  DrawLayers(plot, History, layers);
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
  RecordPlot(*this, Redrawn(layers));
}

void TForm1::Button2Click(QObject*) {
  Image1->Picture.Clear();
  RecordPlot(*this, {PlotReport::Shows::Nothing});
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
  --History.CurrentFlight;
  Redraw(*this, SelectedFlightLayers(LayerOrder::LabelsGridFlights, ExtraMarkupOn));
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
  ++History.CurrentFlight;
  Redraw(*this, SelectedFlightLayers(LayerOrder::GridFlightsLabels, ExtraMarkupOn));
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
  Redraw(*this, SelectedFlightLayers(LayerOrder::LabelsFlightsGrid, true));
  ExtraMarkupOn = true;
  Button7->setEnabled(false);
  Button8->setEnabled(true);
}

void TForm1::Button8Click(QObject*) {
  Redraw(*this, SelectedFlightLayers(LayerOrder::LabelsFlights, false));
  ExtraMarkupOn = false;
  Button7->setEnabled(true);
  Button8->setEnabled(false);
}

void TForm1::Button9Click(QObject*) {
  HelpHidden = !HelpHidden;
  Memo1->setVisible(!HelpHidden);
  Button9->setText(HelpHidden ? HelpHiddenCaption : HelpShownCaption);
}
