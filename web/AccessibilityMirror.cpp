// What a screen reader in the browser learns of the window. The window is drawn into a canvas,
// of which a browser's accessibility tree knows nothing; so the accessibility the program gives
// on the desktop (the names, roles, descriptions, states and values of its controls, the message
// boxes) is mirrored into the page's element #mirror, one element per control, rebuilt whenever
// it changes: at once when the focus moves, and otherwise as a look four times a second finds
// (without a platform bridge Qt sends no accessibility events on the web). The canvas, which
// keeps the keyboard, owns the mirror and names the mirrored focused control as its active
// descendant, so focus moves in the tree as in the window. The notices the window gives a screen
// reader after its commands (app/ResultNotices) go into the page's live region #notices.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <emscripten/val.h>

#include <string>

#include "app/ResultNotices.h"

using emscripten::val;

namespace {

std::string Shown;  // what the mirror shows, as Describe gave it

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
    case QAccessible::ToolTip:
      return "tooltip";  // the plot's point readout, a window of its own beside the window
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

// One line per object of the tree below `ai`, with all that the mirror shows of it.
void Describe(QAccessibleInterface* ai, int depth, std::string& out) {
  if (ai == nullptr || !ai->isValid() || ai->state().invisible) {
    return;
  }
  const QAccessible::State s = ai->state();
  out += std::to_string(depth) + ' ' + std::to_string(ai->role()) + ' ' +
         Utf8(ai->text(QAccessible::Name)) + '|' + Utf8(ai->text(QAccessible::Description)) + '|' +
         Utf8(ai->text(QAccessible::Value)) + '|' + char('0' + s.disabled) + char('0' + s.checked) +
         char('0' + s.focused) + char('0' + s.readOnly) + '\n';
  for (int i = 0; i < ai->childCount(); ++i) {
    Describe(ai->child(i), depth + 1, out);
  }
}

void Refresh() {
  std::string now;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) {
      Describe(QAccessible::queryAccessibleInterface(window), 0, now);
    }
  }
  if (now == Shown) {
    return;
  }
  Shown = now;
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
    // An application in the page's tree, named as the window, whose parts are the mirror's.
    canvas.call<void>("setAttribute", std::string("role"), std::string("application"));
    canvas.call<void>("setAttribute", std::string("aria-label"),
                      Utf8(QApplication::activeWindow() != nullptr
                               ? QApplication::activeWindow()->accessibleName()
                               : QString()));
    canvas.call<void>("setAttribute", std::string("aria-owns"), std::string("mirror"));
    if (focused.empty()) {
      canvas.call<void>("removeAttribute", std::string("aria-activedescendant"));
    } else {
      canvas.call<void>("setAttribute", std::string("aria-activedescendant"), focused);
    }
  }
}

// Puts a notice into the live region, which the browser's screen readers speak as it changes,
// without the focus moving. Each notice is a new paragraph in place of the last one, so that the
// same notice given twice is spoken twice.
void Announce(const QString& text) {
  val document = val::global("document");
  val region = document.call<val>("getElementById", std::string("notices"));
  if (!region.as<bool>()) {
    return;
  }
  val line = document.call<val>("createElement", std::string("p"));
  line.set("textContent", Utf8(text));
  region.call<void>("replaceChildren", line);
}

}  // namespace

// Starts the mirror; called as the application object comes up, it begins with the event loop.
void StartAccessibilityMirror() {
  ListenToResultNotices(&Announce);
  QTimer::singleShot(0, [] {
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [] { Refresh(); });
    auto* look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, look, &Refresh);
    look->start(250);
    Refresh();
  });
}
