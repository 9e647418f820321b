// What a screen reader in the browser learns of the window. The window is drawn into a canvas,
// of which a browser's accessibility tree knows nothing; so the accessibility the program gives
// on the desktop (the names, roles, descriptions, states and values of its controls, the message
// boxes) is mirrored into the page's element #mirror, one element per control, rebuilt whenever
// Qt reports a change. The canvas, which keeps the keyboard, owns the mirror and names the
// mirrored focused control as its active descendant, so focus moves in the tree as in the window.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <emscripten/val.h>

#include <string>

using emscripten::val;

namespace {

bool RefreshDue = false;

// The ARIA role of a Qt role; an empty string for a plain container or text.
std::string AriaRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
      return "button";
    case QAccessible::EditableText:
      return "textbox";
    case QAccessible::ComboBox:
      return "combobox";
    case QAccessible::CheckBox:
      return "checkbox";
    case QAccessible::AlertMessage:
      return "alertdialog";
    case QAccessible::Dialog:
      return "dialog";
    case QAccessible::Window:
      return "region";
    case QAccessible::Graphic:
    case QAccessible::Canvas:
      return "img";
    case QAccessible::StaticText:
      return "note";
    case QAccessible::List:
      return "listbox";
    case QAccessible::ListItem:
      return "option";
    default:
      return "group";
  }
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

// Adds the element of one accessible object, and its children's, below `parent`; returns the
// number of elements made so far. The focused one's id lands in `focused`.
int Add(val& document, val& parent, QAccessibleInterface* ai, int count, std::string& focused) {
  if (ai == nullptr || !ai->isValid() || ai->state().invisible) {
    return count;
  }
  const QAccessible::State state = ai->state();
  const QAccessible::Role role = ai->role();
  val element = document.call<val>("createElement", std::string("div"));
  const std::string id = "mirror-" + std::to_string(++count);
  element.set("id", id);
  element.call<void>("setAttribute", std::string("role"), AriaRole(role));
  const QString name = ai->text(QAccessible::Name);
  if (!name.isEmpty()) {
    element.call<void>("setAttribute", std::string("aria-label"), Utf8(name));
  }
  const QString description = ai->text(QAccessible::Description);
  if (!description.isEmpty()) {
    element.call<void>("setAttribute", std::string("aria-description"), Utf8(description));
  }
  if (state.disabled) {
    element.call<void>("setAttribute", std::string("aria-disabled"), std::string("true"));
  }
  if (state.checkable) {
    element.call<void>("setAttribute", std::string("aria-checked"),
                       std::string(state.checked ? "true" : "false"));
  }
  if (state.readOnly && role == QAccessible::EditableText) {
    element.call<void>("setAttribute", std::string("aria-readonly"), std::string("true"));
  }
  if (state.focusable) {
    element.call<void>("setAttribute", std::string("tabindex"), std::string("-1"));
  }
  if (state.focused) {
    focused = id;
  }
  parent.call<void>("appendChild", element);
  // A field's and a list's value is their content; a box's message is its text.
  if (role == QAccessible::EditableText || role == QAccessible::ComboBox ||
      role == QAccessible::AlertMessage) {
    const QString value = ai->text(QAccessible::Value);
    if (!value.isEmpty()) {
      val text = document.call<val>("createElement", std::string("div"));
      text.set("textContent", Utf8(value));
      element.call<void>("appendChild", text);
    }
    if (role != QAccessible::AlertMessage) {
      return count;  // the field's own parts are not controls of their own
    }
  }
  for (int i = 0; i < ai->childCount(); ++i) {
    count = Add(document, element, ai->child(i), count, focused);
  }
  return count;
}

void Refresh() {
  RefreshDue = false;
  val document = val::global("document");
  val mirror = document.call<val>("getElementById", std::string("mirror"));
  if (!mirror.as<bool>()) {
    return;
  }
  mirror.set("textContent", std::string());
  std::string focused;
  int count = 0;
  // The window first, then any box above it.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) {
      count = Add(document, mirror, QAccessible::queryAccessibleInterface(window), count, focused);
    }
  }
  val canvas = document.call<val>("querySelector", std::string("#screen canvas"));
  if (canvas.as<bool>()) {
    canvas.call<void>("setAttribute", std::string("aria-owns"), std::string("mirror"));
    if (focused.empty()) {
      canvas.call<void>("removeAttribute", std::string("aria-activedescendant"));
    } else {
      canvas.call<void>("setAttribute", std::string("aria-activedescendant"), focused);
    }
  }
}

void OnUpdate(QAccessibleEvent*) {
  if (!RefreshDue) {
    RefreshDue = true;
    QTimer::singleShot(0, &Refresh);
  }
}

}  // namespace

// Starts the mirror; called as the application object comes up.
void StartAccessibilityMirror() {
  QAccessible::installUpdateHandler(&OnUpdate);
  QAccessible::setActive(true);
}
