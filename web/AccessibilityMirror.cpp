// What a screen reader in the browser learns of the window. The window is drawn into a canvas,
// of which a browser's accessibility tree knows nothing; so the accessibility the program gives
// on the desktop (the names, roles, descriptions, states and values of its controls, the message
// boxes, the plot's menu, the colour list while it is open) is mirrored into the page's element
// #mirror, one element per object. The mirror sits with the canvas inside the page's
// application region (#screen), so that a screen reader stays in its focus mode and gives every
// key to the program. The canvas keeps the keyboard and names the mirrored focused object as its
// active descendant, so the focus moves in the page's tree as in the window.
//
// The mirror changes only when the window's accessibility tells of a change (Qt's accessibility
// events, switched on here, as a screen reader switches them on for the desktop program, and the
// moves of the focus): once the event loop is free, the tree is walked and only what differs from
// the page is written, so that a screen reader hears nothing again that did not change, and
// nothing runs while nobody touches the page. The notices the window gives a screen reader after
// its commands (app/accessibility/ResultNotices) go into the page's live region #notices.
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <private/qguiapplication_p.h>

#include <emscripten/val.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/accessibility/ResultNotices.h"

using emscripten::val;

namespace {

// How an object is shown in the page: the element's tag, its ARIA role (empty: none) and where
// its words go.
struct Kind {
  const char* Tag;
  const char* Role;
  enum class Words { Label, Content, Value } Put;  // aria-label, the text in it, a field's value
};

Kind KindOf(const QAccessibleInterface& ai) {
  using W = Kind::Words;
  switch (ai.role()) {
    case QAccessible::PushButton:
      return {"div", "button", W::Label};
    case QAccessible::EditableText:
      return {ai.state().multiLine ? "textarea" : "input", "", W::Value};
    case QAccessible::ComboBox:
      return {"div", "combobox", W::Label};
    case QAccessible::CheckBox:
      return {"div", "checkbox", W::Label};
    case QAccessible::AlertMessage:
      return {"div", "dialog", W::Label};
    case QAccessible::Dialog:
      return {"div", "dialog", W::Label};
    case QAccessible::Graphic:
    case QAccessible::Canvas:
      return {"div", "img", W::Label};
    case QAccessible::StaticText:
      return {"div", "", W::Content};  // a panel's caption, a box's text: plain text
    case QAccessible::List:
      return {"div", "listbox", W::Label};
    case QAccessible::ListItem:
      return {"div", "option", W::Label};
    case QAccessible::PopupMenu:
      return {"div", "menu", W::Label};
    case QAccessible::MenuItem:
      return {"div", "menuitem", W::Label};
    case QAccessible::Separator:
      return {"div", "separator", W::Label};
    case QAccessible::ToolTip:
      return {"div", "tooltip", W::Content};  // the plot's point readout, a window of its own
    default:
      return {"div", "", W::Label};  // the window and the boxes' button rows: containers
  }
}

// One element of the mirror, with what was last written into it.
struct Shown {
  val Element = val::undefined();
  std::string Tag;
  std::string Role;
  std::map<std::string, std::string> Attributes;
  std::string Text;  // its text content, or a field's value
  bool Seen = false;
};

// The mirror's elements by their place in the tree ("w0-3": the first window's fourth child).
std::map<std::string, Shown> Elements;
// The top-level windows in the order they first showed, which keys their elements.
std::vector<QPointer<QWidget>> Windows;
bool RefreshPending = false;
std::string ActiveDescendant;  // the id the canvas names as its active descendant

std::string Utf8(const QString& text) {
  return text.toStdString();
}

// Writes an attribute only where it changed; an empty value removes it.
void SetAttribute(Shown& shown, const std::string& name, const std::string& value) {
  auto at = shown.Attributes.find(name);
  if (value.empty()) {
    if (at != shown.Attributes.end()) {
      shown.Element.call<void>("removeAttribute", name);
      shown.Attributes.erase(at);
    }
    return;
  }
  if (at == shown.Attributes.end() || at->second != value) {
    shown.Element.call<void>("setAttribute", name, value);
    shown.Attributes[name] = value;
  }
}

// A field's new value, written as the smallest replacement of the old one, so that a screen
// reader hears a typed character as one character inserted, not as the whole text anew.
void SetValue(Shown& shown, const std::string& value) {
  if (shown.Text == value) {
    return;
  }
  const std::u16string before = QString::fromStdString(shown.Text).toStdU16String();
  const std::u16string after = QString::fromStdString(value).toStdU16String();
  size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) {
    ++head;
  }
  size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  const QString middle = QString::fromStdU16String(after.substr(head, after.size() - head - tail));
  shown.Element.call<void>("setRangeText", Utf8(middle), static_cast<int>(head),
                           static_cast<int>(before.size() - tail), std::string("end"));
  shown.Text = value;
}

void SetText(Shown& shown, const std::string& text) {
  if (shown.Text != text) {
    shown.Element.set("textContent", text);
    shown.Text = text;
  }
}

std::string IdOf(const std::string& key) {
  return "mirror-" + key;
}

// The element for the object at `key`, made or remade as its kind needs, placed as the
// `position`-th child of `parent`.
Shown& Place(const std::string& key, const Kind& kind, val& parent, int position, val& document) {
  Shown& shown = Elements[key];
  if (shown.Element.isUndefined() || shown.Tag != kind.Tag || shown.Role != kind.Role) {
    if (!shown.Element.isUndefined()) {
      shown.Element.call<void>("remove");
    }
    shown = Shown();
    shown.Element = document.call<val>("createElement", std::string(kind.Tag));
    shown.Tag = kind.Tag;
    shown.Role = kind.Role;
    shown.Element.set("id", IdOf(key));
    if (*kind.Role != '\0') {
      shown.Element.call<void>("setAttribute", std::string("role"), std::string(kind.Role));
    }
  }
  shown.Seen = true;
  val here = parent["children"][position];
  if (!here.strictlyEquals(shown.Element)) {
    parent.call<void>("insertBefore", shown.Element, here.isUndefined() ? val::null() : here);
  }
  return shown;
}

// The name a screen reader gives a control. A drop-down list on Linux is named by Qt as its
// chosen item, which the mirror shows as its value; its own name is the one the window gave it.
QString NameOf(const QAccessibleInterface& ai) {
  if (ai.role() == QAccessible::ComboBox) {
    if (auto* widget = qobject_cast<const QWidget*>(ai.object())) {
      return widget->accessibleName();
    }
  }
  return ai.text(QAccessible::Name);
}

// Mirrors the object `ai` and the objects below it as the `position`-th child of `parent` and
// on; returns the position after them. The focused object's id lands in `focused`.
int Sync(QAccessibleInterface* ai, const std::string& key, val& parent, int position, val& document,
         std::string& focused) {
  if (ai == nullptr || !ai->isValid() || ai->state().invisible) {
    return position;
  }
  const Kind kind = KindOf(*ai);
  const QAccessible::State state = ai->state();
  const QAccessible::Role role = ai->role();
  Shown& shown = Place(key, kind, parent, position++, document);
  const std::string name = Utf8(NameOf(*ai));
  switch (kind.Put) {
    case Kind::Words::Label:
      SetAttribute(shown, "aria-label", name);
      break;
    case Kind::Words::Content:
      SetText(shown, name);
      break;
    case Kind::Words::Value:
      SetAttribute(shown, "aria-label", name);
      SetValue(shown, Utf8(ai->text(QAccessible::Value)));
      SetAttribute(shown, "readonly", state.readOnly ? "readonly" : "");
      break;
  }
  SetAttribute(shown, "aria-description", Utf8(ai->text(QAccessible::Description)));
  SetAttribute(shown, "aria-disabled", state.disabled ? "true" : "");
  if (role == QAccessible::CheckBox) {
    SetAttribute(shown, "aria-checked", state.checked ? "true" : "false");
  }
  if (role == QAccessible::ListItem) {
    SetAttribute(shown, "aria-selected", state.selected ? "true" : "false");
  }
  if (role == QAccessible::AlertMessage || role == QAccessible::Dialog) {
    // A box is modal, and described by its text: a screen reader says its caption, its text
    // and the focused button as the focus comes into it, once.
    SetAttribute(shown, "aria-modal", "true");
    std::string text;
    for (int i = 0; i < ai->childCount() && text.empty(); ++i) {
      QAccessibleInterface* child = ai->child(i);
      if (child != nullptr && child->role() == QAccessible::StaticText &&
          !child->state().invisible && !child->text(QAccessible::Name).isEmpty()) {
        text = IdOf(key + '-' + std::to_string(i));
      }
    }
    SetAttribute(shown, "aria-describedby", text);
  }
  SetAttribute(shown, "tabindex", state.focusable ? "-1" : "");
  if (state.focused) {
    focused = IdOf(key);
  }
  if (role == QAccessible::ComboBox) {
    // The chosen item is the list's value; its open list follows it, as the list it controls.
    SetText(shown, Utf8(ai->text(QAccessible::Value)));
    SetAttribute(shown, "aria-expanded", state.expanded ? "true" : "false");
    SetAttribute(shown, "aria-controls", state.expanded ? IdOf(key + "-0") : "");
    return Sync(ai->child(0), key + "-0", parent, position, document, focused);
  }
  if (kind.Put != Kind::Words::Label) {
    return position;  // a field's, a text's or an item's own parts are no objects of their own
  }
  // Counted once: the walk only reads, and the window's count goes over all its widgets.
  int inside = 0;
  const int children = ai->childCount();
  for (int i = 0; i < children; ++i) {
    inside =
        Sync(ai->child(i), key + '-' + std::to_string(i), shown.Element, inside, document, focused);
  }
  return position;
}

// The open list of a drop-down list is a window of its own, which the mirror shows beside the
// list instead.
bool IsListPopup(const QWidget* window) {
  return window->inherits("QComboBoxPrivateContainer");
}

void Refresh() {
  val document = val::global("document");
  val mirror = document.call<val>("getElementById", std::string("mirror"));
  if (!mirror.as<bool>()) {
    return;
  }
  val screen = document.call<val>("getElementById", std::string("screen"));
  if (screen.as<bool>() && !mirror["parentNode"].strictlyEquals(screen)) {
    // The application region: the canvas and the mirror of what it shows.
    screen.call<void>("setAttribute", std::string("role"), std::string("application"));
    screen.call<void>("appendChild", mirror);
  }
  for (auto& [key, shown] : Elements) {
    shown.Seen = false;
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && !IsListPopup(window) &&
        std::find(Windows.begin(), Windows.end(), window) == Windows.end()) {
      Windows.push_back(window);
    }
  }
  std::string focused;
  int position = 0;
  std::string windowName;
  for (size_t i = 0; i < Windows.size(); ++i) {
    QWidget* window = Windows[i];
    if (window == nullptr || !window->isVisible()) {
      continue;
    }
    QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(window);
    if (windowName.empty() && ai != nullptr) {
      windowName = Utf8(ai->text(QAccessible::Name));
    }
    position = Sync(ai, 'w' + std::to_string(i), mirror, position, document, focused);
  }
  for (auto at = Elements.begin(); at != Elements.end();) {
    if (at->second.Seen) {
      ++at;
    } else {
      at->second.Element.call<void>("remove");
      at = Elements.erase(at);
    }
  }
  Windows.erase(std::remove(Windows.begin(), Windows.end(), nullptr), Windows.end());
  if (screen.as<bool>() && !windowName.empty() &&
      !screen.call<bool>("hasAttribute", std::string("aria-label"))) {
    screen.call<void>("setAttribute", std::string("aria-label"), windowName);
  }
  val canvas = document.call<val>("querySelector", std::string("#screen canvas"));
  if (canvas.as<bool>()) {
    // The canvas has the keyboard; the mirrored focused object is its active descendant.
    if (!canvas.call<bool>("hasAttribute", std::string("role")) && !windowName.empty()) {
      canvas.call<void>("setAttribute", std::string("role"), std::string("application"));
      canvas.call<void>("setAttribute", std::string("aria-label"), windowName);
    }
    if (focused != ActiveDescendant) {
      ActiveDescendant = focused;
      if (focused.empty()) {
        canvas.call<void>("removeAttribute", std::string("aria-activedescendant"));
      } else {
        canvas.call<void>("setAttribute", std::string("aria-activedescendant"), focused);
      }
    }
  }
}

// Refreshes the mirror once the event loop is free: a command's changes come as many events,
// and one walk after them all writes what they changed.
void RefreshSoon() {
  if (RefreshPending) {
    return;
  }
  RefreshPending = true;
  QTimer::singleShot(0, qApp, [] {
    RefreshPending = false;
    Refresh();
  });
}

void Heard(QAccessibleEvent*) {
  RefreshSoon();
}

// Puts a notice into the live region, which the browser's screen readers speak as it changes,
// without the focus moving. Each notice is a new paragraph in place of the last one, so that the
// same notice given twice is spoken twice.
void Announce(const QString& text) {
  // The mirror first, so that a screen reader hears where the focus went before the notice, as
  // on the desktop.
  Refresh();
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
    // The page has no accessibility bridge of Qt's; the mirror takes its place and so switches
    // the accessibility events on, as a screen reader does on the desktop.
    QAccessible::installUpdateHandler(&Heard);
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility()) {
      platform->setActive(true);
    }
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [] { RefreshSoon(); });
    Refresh();
  });
}
