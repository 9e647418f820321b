#include "app/accessibility/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>

#include "app/accessibility/AccessibleGate.h"
#include "app/window/Controls.h"
#include "model/FlightHistory.h"
#include "platform/numbers/NumberText.h"

namespace {

// The image is disabled only so that it takes no mouse input; to a screen reader it is a picture
// like any other, not an unavailable control.
class PlotPicture : public QAccessibleWidget {
 public:
  explicit PlotPicture(QWidget* image) : QAccessibleWidget(image, QAccessible::Graphic) {}
  QAccessible::State state() const override {
    QAccessible::State shown = QAccessibleWidget::state();
    shown.disabled = false;
    return shown;
  }
};

// Marks a widget inside the window that is no control of it (LeaveOutOfControls).
const char* const NoControl = "flightNoControl";

// The window, whose accessible children are its 25 controls: a widget inside it that is no
// control (the label that carries the result notices) is left out.
class ControlsWindow : public QAccessibleWidget {
 public:
  explicit ControlsWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
  int childCount() const override { return static_cast<int>(Controls().size()); }
  // Walks only as far as the index-th control: each step goes over all the window's child
  // objects, and the page's mirror asks for every child in turn.
  QAccessibleInterface* child(int index) const override {
    if (index < 0) {
      return nullptr;
    }
    const int children = QAccessibleWidget::childCount();
    for (int i = 0; i < children; ++i) {
      QAccessibleInterface* control = QAccessibleWidget::child(i);
      if (IsControl(control) && index-- == 0) {
        return control;
      }
    }
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QList<QAccessibleInterface*> controls = Controls();
    for (int i = 0; i < controls.size(); ++i) {
      if (child != nullptr && controls[i]->object() == child->object()) {
        return i;
      }
    }
    return -1;
  }

 private:
  QList<QAccessibleInterface*> Controls() const {
    QList<QAccessibleInterface*> controls;
    // Counted once: each count and each child goes over all the window's child objects.
    const int children = QAccessibleWidget::childCount();
    for (int i = 0; i < children; ++i) {
      QAccessibleInterface* control = QAccessibleWidget::child(i);
      if (IsControl(control)) {
        controls.append(control);
      }
    }
    return controls;
  }

  static bool IsControl(const QAccessibleInterface* child) {
    return child != nullptr && !child->object()->property(NoControl).toBool();
  }
};

// Panels are captions, the image is a picture and the form is the window: Qt cannot tell that
// from their classes, which it only knows as plain widgets, so this factory gives their roles.
QAccessibleInterface* ControlRoles(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (dynamic_cast<PanelControl*>(widget)) {
    return new QAccessibleWidget(widget, QAccessible::StaticText);
  }
  if (dynamic_cast<ImageControl*>(widget)) {
    return new PlotPicture(widget);
  }
  if (widget && widget->isWindow() && widget->objectName() == QLatin1String("Form1")) {
    return new ControlsWindow(widget);
  }
  return nullptr;
}

// Qt makes an interface on the first event about a control and keeps it. For the image, which
// is disabled while the window is built, that comes before the factory above is installed, so
// a kept interface of the wrong role is dropped; the next query goes through the factory.
void ForgetWrongRole(QWidget* control, QAccessible::Role role) {
  QAccessibleInterface* kept = QAccessible::queryAccessibleInterface(control);
  if (kept && kept->role() != role) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
  }
}

void Describe(QWidget* control, const QString& name, const QString& description) {
  if (!name.isEmpty()) {
    control->setAccessibleName(name);
  }
  control->setAccessibleDescription(description);
}

QString MetresText(double metres) {
  return QString::fromStdU16String(WriteNumber(metres));
}

// What the plot shows, told in words. The flight whose scales the plot uses is the selected one.
QString PlotText(const PlotReport& report) {
  switch (report.What) {
    case PlotReport::Shows::Nothing:
      return QStringLiteral("Пусто: траекторий нет.");
    case PlotReport::Shows::AxesOnly:
      return QStringLiteral("Оси без траекторий.");
    case PlotReport::Shows::Flights:
      break;
  }
  const PlotLayers& layers = report.Layers;
  if (layers.Flights < 1) {
    return PlotText({PlotReport::Shows::AxesOnly});  // the scale labels of no stored flight
  }
  const int selected = layers.ScaleRow;
  QString text = QStringLiteral("Траекторий: %1. Выбрана траектория %2, цвет %3")
                     .arg(layers.Flights)
                     .arg(selected + 1)
                     .arg(QString::fromStdString(History.FlightColors[selected]));
  try {
    const ShownFlight shown = ShowStoredFlight(History, selected);
    text += QStringLiteral(": дальность %1 м, максимальная высота %2 м")
                .arg(MetresText(shown.Range), MetresText(shown.Height));
  } catch (const std::exception&) {
    // A flight too extreme to compute again is still named; only its numbers are left out.
  }
  text += u'.';
  if (layers.GridOn) {
    text += QStringLiteral(" Включена дополнительная разметка.");
  }
  return text;
}

}  // namespace

void InstallAccessibleInterfaces(QWidget* window) {
  static const bool installed = [] {
    QAccessible::installFactory(ControlRoles);
    return true;
  }();
  (void)installed;
  // Installed after the factory above, so that it is asked first and gates the interfaces of
  // the others too.
  GateAccessibleChanges(window);
}

void LeaveOutOfControls(QWidget* widget) {
  widget->setProperty(NoControl, true);
}

void NarratePlot(ImageControl& plot, const PlotReport& report) {
  plot.setAccessibleDescription(PlotText(report));
}

void DescribeForScreenReaders(const ScreenReaderControls& form) {
  InstallAccessibleInterfaces(form.Form);
  ForgetWrongRole(form.Form, QAccessible::Window);
  ForgetWrongRole(form.Plot, QAccessible::Graphic);

  Describe(form.Form, QStringLiteral("Полёт тела под углом к горизонту"),
           QStringLiteral("Учебная программа: расчет и график полета тела, брошенного под углом к "
                          "горизонту"));
  Describe(form.Plot, QStringLiteral("График траекторий"), PlotText({}));

  // The panels are read as their captions.
  for (PanelControl* panel : form.Panels) {
    ForgetWrongRole(panel, QAccessible::StaticText);
    panel->setAccessibleName(panel->Caption());
  }

  Describe(form.Speed, QStringLiteral("Начальная скорость, м/с"),
           QStringLiteral("Больше 0 и меньше 7900"));
  Describe(form.Angle, QStringLiteral("Угол броска, градусы"),
           QStringLiteral("Угол к горизонту, больше 0 и меньше 90"));
  // On Linux Qt reads a drop-down list as its selected item and leaves the name to a label
  // relation, which only its own label class provides; so the description names it too.
  Describe(form.Colour, QStringLiteral("Цвет траектории"),
           QStringLiteral("Цвет траектории: цвет, которым будет нарисована следующая "
                          "рассчитанная траектория"));
  Describe(form.Height, QStringLiteral("Максимальная высота, м"),
           QStringLiteral("Только для чтения: наибольшая высота выбранной траектории"));
  Describe(form.Range, QStringLiteral("Дальность, м"),
           QStringLiteral("Только для чтения: дальность полета выбранной траектории"));
  Describe(form.Animation, QStringLiteral("Анимация полета"),
           QStringLiteral("Если отмечено, новая траектория рисуется в движении; пока она "
                          "рисуется, окно не отвечает"));
  Describe(form.Help, QStringLiteral("Справка"),
           QStringLiteral("Описание программы и правила пользования, только для чтения"));
  // The help text keeps a caret that the arrow keys move, as a read-only edit box does on
  // Windows: a screen reader reads the line the caret comes to, so the text can be read line by
  // line. Without it the arrows only scroll, and a screen reader hears nothing after the first
  // line.
  form.Help->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  // The buttons are read as their captions, which follow the help toggle's change of caption.
  Describe(form.Buttons[0], {},
           QStringLiteral("Проверить скорость и угол, сохранить полет и нарисовать все "
                          "траектории в масштабе нового полета"));
  Describe(form.Buttons[1], {}, QStringLiteral("Удалить все траектории и очистить график"));
  Describe(form.Buttons[2], {},
           QStringLiteral("Выбрать предыдущую траекторию и масштабировать график по ней"));
  Describe(form.Buttons[3], {},
           QStringLiteral("Выбрать следующую траекторию и масштабировать график по ней"));
  Describe(form.Buttons[4], {},
           QStringLiteral("Масштабировать график по траектории с наибольшей высотой"));
  Describe(form.Buttons[5], {},
           QStringLiteral("Масштабировать график по траектории с наибольшей дальностью"));
  Describe(form.Buttons[6], {}, QStringLiteral("Показать на графике серую вспомогательную сетку"));
  Describe(form.Buttons[7], {}, QStringLiteral("Убрать с графика вспомогательную сетку"));
  Describe(form.Buttons[8], {},
           QStringLiteral("Показать справку о программе или вернуться от нее к графику"));
}
