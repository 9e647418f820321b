#include "app/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>

#include "app/AccessibleGate.h"
#include "app/Controls.h"
#include "app/body.h"
#include "model/FlightHistory.h"
#include "platform/NumberText.h"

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
  if (dynamic_cast<TForm1*>(widget)) {
    return new QAccessibleWidget(widget, QAccessible::Window);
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

enum class PlotShows { Nothing, AxesOnly, Flights };

// What the plot shows, told in words. The flight whose scales the plot uses is the selected one.
QString PlotText(PlotShows shows) {
  switch (shows) {
    case PlotShows::Nothing:
      return QStringLiteral("Пусто: траекторий нет.");
    case PlotShows::AxesOnly:
      return QStringLiteral("Оси без траекторий.");
    case PlotShows::Flights:
      break;
  }
  const int selected = History.CurrentFlight;
  QString text = QStringLiteral("Траекторий: %1. Выбрана траектория %2, цвет %3")
                     .arg(History.FlightCount)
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
  if (ExtraMarkupOn) {
    text += QStringLiteral(" Включена дополнительная разметка.");
  }
  return text;
}

// Follows the plot through the commands. What a command leaves on the plot follows from the
// button and from how the history changed: Calculate either stored a flight and drew them all,
// or was rejected and left the bare axes, or found the history full and drew nothing.
class PlotNarrator : public QObject {
 public:
  explicit PlotNarrator(TForm1& form) : QObject(&form), form_(form) {}

  void AfterCommand(const QPushButton* button) {
    const TForm1& form = form_;
    const int count = History.FlightCount;
    if (button == form.Button1) {
      if (count > countSeen_) {
        shows_ = PlotShows::Flights;
      } else if (countSeen_ < MaxFlights) {
        shows_ = PlotShows::AxesOnly;
      }
    } else if (button == form.Button2) {
      shows_ = PlotShows::Nothing;
    } else if (button == form.Button7 || button == form.Button8) {
      shows_ = count > 0 ? PlotShows::Flights : PlotShows::AxesOnly;
    } else if (button != form.Button9 && count > 0) {
      shows_ = PlotShows::Flights;  // the browsing commands redraw everything at a flight's scale
    }
    countSeen_ = count;
    form_.Image1->setAccessibleDescription(PlotText(shows_));
  }

 private:
  TForm1& form_;
  PlotShows shows_ = PlotShows::Nothing;
  int countSeen_ = 0;
};

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(ControlRoles);
    // Installed last, so that it is asked first and gates the interfaces of the others too.
    GateAccessibleChanges();
    return true;
  }();
  (void)installed;
}

void DescribeForScreenReaders(TForm1& form) {
  InstallAccessibleInterfaces();
  ForgetWrongRole(&form, QAccessible::Window);
  ForgetWrongRole(form.Image1, QAccessible::Graphic);

  Describe(&form, QStringLiteral("Полёт тела под углом к горизонту"),
           QStringLiteral("Учебная программа: расчет и график полета тела, брошенного под углом к "
                          "горизонту"));
  Describe(form.Image1, QStringLiteral("График траекторий"), PlotText(PlotShows::Nothing));

  // The panels are read as their captions.
  for (PanelControl* panel : {form.Panel1, form.Panel2, form.Panel3, form.Panel4, form.Panel5,
                              form.Panel6, form.Panel7, form.Panel8}) {
    ForgetWrongRole(panel, QAccessible::StaticText);
    panel->setAccessibleName(panel->Caption());
  }

  Describe(form.Edit1, QStringLiteral("Начальная скорость, м/с"),
           QStringLiteral("Больше 0 и меньше 7900"));
  Describe(form.Edit2, QStringLiteral("Угол броска, градусы"),
           QStringLiteral("Угол к горизонту, больше 0 и меньше 90"));
  // On Linux Qt reads a drop-down list as its selected item and leaves the name to a label
  // relation, which only its own label class provides; so the description names it too.
  Describe(form.ComboBox1, QStringLiteral("Цвет траектории"),
           QStringLiteral("Цвет траектории: цвет, которым будет нарисована следующая "
                          "рассчитанная траектория"));
  Describe(form.Edit3, QStringLiteral("Максимальная высота, м"),
           QStringLiteral("Только для чтения: наибольшая высота выбранной траектории"));
  Describe(form.Edit4, QStringLiteral("Дальность, м"),
           QStringLiteral("Только для чтения: дальность полета выбранной траектории"));
  Describe(form.CheckBox1, QStringLiteral("Анимация полета"),
           QStringLiteral("Если отмечено, новая траектория рисуется в движении; пока она "
                          "рисуется, окно не отвечает"));
  Describe(form.Memo1, QStringLiteral("Справка"),
           QStringLiteral("Описание программы и правила пользования, только для чтения"));

  // The buttons are read as their captions, which follow the help toggle's change of caption.
  Describe(form.Button1, {},
           QStringLiteral("Проверить скорость и угол, сохранить полет и нарисовать все "
                          "траектории в масштабе нового полета"));
  Describe(form.Button2, {}, QStringLiteral("Удалить все траектории и очистить график"));
  Describe(form.Button3, {},
           QStringLiteral("Выбрать предыдущую траекторию и масштабировать график по ней"));
  Describe(form.Button4, {},
           QStringLiteral("Выбрать следующую траекторию и масштабировать график по ней"));
  Describe(form.Button5, {},
           QStringLiteral("Масштабировать график по траектории с наибольшей высотой"));
  Describe(form.Button6, {},
           QStringLiteral("Масштабировать график по траектории с наибольшей дальностью"));
  Describe(form.Button7, {}, QStringLiteral("Показать на графике серую вспомогательную сетку"));
  Describe(form.Button8, {}, QStringLiteral("Убрать с графика вспомогательную сетку"));
  Describe(form.Button9, {},
           QStringLiteral("Показать справку о программе или вернуться от нее к графику"));

  // Connected after the commands themselves, so these run when a command has ended.
  auto* narrator = new PlotNarrator(form);
  for (QPushButton* button : {form.Button1, form.Button2, form.Button3, form.Button4, form.Button5,
                              form.Button6, form.Button7, form.Button8, form.Button9}) {
    QObject::connect(button, &QPushButton::clicked, narrator,
                     [narrator, button] { narrator->AfterCommand(button); });
  }
}
