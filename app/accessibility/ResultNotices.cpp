#include "app/accessibility/ResultNotices.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "app/accessibility/Accessibility.h"
#include "model/FlightHistory.h"

namespace {

// The label that carries the notices: never focused, never hit by the mouse, never drawn.
class NoticeLabel : public QLabel {
 public:
  explicit NoticeLabel(const NoticeControls& controls)
      : QLabel(controls.Window), Controls(controls) {
    setObjectName(QStringLiteral("ResultNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
  }
  const NoticeControls Controls;
};

// A notification to screen readers, named by the notice it carries.
class NoticeInterface : public QAccessibleWidget {
 public:
  explicit NoticeInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) {
      return static_cast<const QLabel*>(widget())->text();
    }
    return {};
  }
};

QAccessibleInterface* NoticeRole(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<NoticeLabel*>(object)) {
    return new NoticeInterface(label);
  }
  return nullptr;
}

std::function<void(const QString&)>& Listener() {
  static std::function<void(const QString&)> listener;
  return listener;
}

NoticeLabel* NoticeLabelOf(const QWidget& window) {
  for (QObject* child : window.children()) {
    if (auto* label = dynamic_cast<NoticeLabel*>(child)) {
      return label;
    }
  }
  return nullptr;
}

// Gives a notice: the label is hidden, takes the text and is shown again, which a screen reader
// hears as a notification becoming showing.
void Give(NoticeLabel& label, const QString& text) {
  label.hide();
  label.setText(text);
  label.show();
  if (const auto& listener = Listener()) {
    listener(text);
  }
}

// "кнопку …", "поле …": the control that now has the focus, as a screen reader names it.
QString FocusedControlText(QWidget* control) {
  QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(control);
  const QString name = ai != nullptr ? ai->text(QAccessible::Name) : QString();
  switch (ai != nullptr ? ai->role() : QAccessible::NoRole) {
    case QAccessible::Button:
      return QStringLiteral("кнопку ") + name;
    case QAccessible::EditableText:
      return QStringLiteral("поле ") + name;
    case QAccessible::CheckBox:
      return QStringLiteral("флажок ") + name;
    case QAccessible::ComboBox:
      return QStringLiteral("список ") + name;
    default:
      return name;
  }
}

// The buttons whose command shows a flight: Calculate, Previous, Next and the two maxima.
bool ShowsAFlight(const NoticeControls& c, const QPushButton* button) {
  return button == c.Calculate || button == c.Previous || button == c.Next ||
         button == c.ByHeight || button == c.ByRange;
}

bool ByMaximum(const NoticeControls& c, const QPushButton* button) {
  return button == c.ByHeight || button == c.ByRange;
}

}  // namespace

void AttachResultNotices(const NoticeControls& controls) {
  static const bool installed = [] {
    QAccessible::installFactory(NoticeRole);
    return true;
  }();
  (void)installed;
  auto* label = new NoticeLabel(controls);
  LeaveOutOfControls(label);
  // An interface that Qt made for the label while it was being built (as a plain widget, before
  // the factory could know it) would keep the wrong role; it is dropped, the next query asks the
  // factory.
  if (QAccessibleInterface* kept = QAccessible::queryAccessibleInterface(label);
      kept != nullptr && kept->role() != QAccessible::Notification) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
  }
}

bool IsResultNotice(const QObject* object) {
  return dynamic_cast<const NoticeLabel*>(object) != nullptr;
}

CommandNotice::CommandNotice(QWidget& window, const QPushButton* button)
    : window_(window),
      button_(button),
      flights_(History.FlightCount),
      selected_(History.CurrentFlight),
      focused_(window.focusWidget()) {}

void CommandNotice::Tell() const {
  NoticeLabel* label = NoticeLabelOf(window_);
  if (label == nullptr) {
    return;
  }
  const NoticeControls& c = label->Controls;
  QStringList parts;
  if (ShowsAFlight(c, button_) && History.FlightCount > 0 &&
      (History.FlightCount != flights_ || History.CurrentFlight != selected_ ||
       ByMaximum(c, button_))) {
    // The range and the height as the fields show them, in the window's number form.
    parts << QStringLiteral("Полёт %1 из %2: дальность %3 м, высота %4 м")
                 .arg(History.CurrentFlight + 1)
                 .arg(History.FlightCount)
                 .arg(c.Range->text(), c.Height->text());
  } else if (button_ == c.Clear && History.FlightCount == 0) {
    parts << QStringLiteral("График очищен: полётов нет");
  } else if (button_ == c.Help) {
    // The toggle keeps the focus and only changes its caption, which a screen reader does not
    // say of the focused button: so what it did is told.
    parts << (c.HelpText->isHidden()
                  ? QStringLiteral("Справка закрыта, виден график")
                  : QStringLiteral("Справка открыта поверх графика. Кнопка Назад закрывает её"));
  }
  // Qt hands the focus of a focused control that is disabled on to the next control in the tab
  // order that takes it. Orca announces that control, but not that the focus was moved.
  QWidget* focused = window_.focusWidget();
  if (focused_ != nullptr && !focused_->isEnabled() && focused != nullptr && focused != focused_) {
    parts << QStringLiteral("Фокус перешёл на ") + FocusedControlText(focused);
  }
  if (!parts.isEmpty()) {
    Give(*label, parts.join(QStringLiteral(". ")));
  }
}

void ListenToResultNotices(std::function<void(const QString&)> listener) {
  Listener() = std::move(listener);
}
