#include "app/accessibility/AccessibleGate.h"

#include <QAccessible>
#include <QDialog>
#include <QObject>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/accessibility/AccessibleText.h"
#include "app/accessibility/AtSpiGuard.h"
#include "app/window/CommandGuard.h"

namespace {

// The answer for a cell a table does not have: invalid, no extent, not selected, nowhere. Never
// registered with Qt (an invalid interface gets no id), it lives as long as its table's.
class NoCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  bool isValid() const override { return false; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return -1; }
  int rowIndex() const override { return -1; }
  int columnExtent() const override { return 0; }
  int rowExtent() const override { return 0; }
  QAccessibleInterface* table() const override { return nullptr; }
};

// Forwards to Qt's interface for the same control; every change passes the gate first.
class GatedInterface : public QAccessibleInterface,
                       public QAccessibleActionInterface,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface,
                       public QAccessibleValueInterface,
                       public QAccessibleTableInterface {
 public:
  GatedInterface(QAccessibleInterface* inner, bool gated)
      : inner_(inner), innerId_(QAccessible::uniqueId(inner)), gated_(gated) {}
  ~GatedInterface() override {
    // Qt's interface stays registered under its own id; it goes with this one.
    if (QAccessible::accessibleInterface(innerId_) == inner_) {
      QAccessible::deleteAccessibleInterface(innerId_);
    }
  }

  // QAccessibleInterface
  bool isValid() const override { return inner_->isValid(); }
  QObject* object() const override { return inner_->object(); }
  QWindow* window() const override { return inner_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return inner_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return inner_->focusChild(); }
  QAccessibleInterface* childAt(int x, int y) const override { return inner_->childAt(x, y); }
  QAccessibleInterface* parent() const override { return inner_->parent(); }
  QAccessibleInterface* child(int index) const override {
    // Qt's table warns of every index it has not; none is none.
    return index >= 0 && index < inner_->childCount() ? inner_->child(index) : nullptr;
  }
  int childCount() const override { return inner_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child == &noCell_) {
      return -1;  // Qt's table would ask the no-cell for its parent, which it has not
    }
    return inner_->indexOfChild(child);
  }
  QString text(QAccessible::Text t) const override { return inner_->text(t); }
  void setText(QAccessible::Text t, const QString& text) override {
    if (Open() && (t != QAccessible::Value || Writable())) {
      inner_->setText(t, text);
    }
  }
  QRect rect() const override { return inner_->rect(); }
  QAccessible::Role role() const override { return inner_->role(); }
  QAccessible::State state() const override { return inner_->state(); }
  QColor foregroundColor() const override { return inner_->foregroundColor(); }
  QColor backgroundColor() const override { return inner_->backgroundColor(); }
  void virtual_hook(int id, void* data) override { inner_->virtual_hook(id, data); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    void* own = inner_->interface_cast(type);
    if (own == nullptr) {
      return nullptr;
    }
    switch (type) {
      case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
      case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface*>(this);
      case QAccessible::TableInterface:
        return static_cast<QAccessibleTableInterface*>(this);
      default:
        return own;  // nothing a screen reader can change through it
    }
  }

  // QAccessibleActionInterface
  QStringList actionNames() const override { return Action()->actionNames(); }
  QString localizedActionName(const QString& name) const override {
    return Action()->localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    return Action()->localizedActionDescription(name);
  }
  void doAction(const QString& name) override {
    if (Open()) {
      Action()->doAction(name);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return Action()->keyBindingsForAction(name);
  }

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    Text()->selection(index, start, end);
  }
  int selectionCount() const override { return Text()->selectionCount(); }
  // Selections and the caret kept within the text (Qt's help box warns of every offset past it).
  void addSelection(int start, int end) override {
    if (Open()) {
      const auto [from, to] = WithinText(start, end);
      Text()->addSelection(from, to);
    }
  }
  void removeSelection(int index) override {
    if (Open()) {
      Text()->removeSelection(index);
    }
  }
  void setSelection(int index, int start, int end) override {
    if (Open()) {
      const auto [from, to] = WithinText(start, end);
      Text()->setSelection(index, from, to);
    }
  }
  int cursorPosition() const override { return Text()->cursorPosition(); }
  void setCursorPosition(int position) override {
    if (Open()) {
      Text()->setCursorPosition(std::clamp(position, 0, Text()->characterCount()));
    }
  }
  // The text questions are answered here from the control's text: Qt 6.4's own answers loop for
  // ever for some words and sentences (at the end of a field's text, before a sign at its start)
  // and are wrong for others (the end of the text, the pieces before and after).
  QString text(int start, int end) const override { return TextBetween(AllText(), start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Answer(offset, boundary, TextSide::Before, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Answer(offset, boundary, TextSide::After, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return Answer(offset, boundary, TextSide::At, start, end);
  }
  int characterCount() const override { return Text()->characterCount(); }
  QRect characterRect(int offset) const override {
    // Past the text is nowhere (Qt's help box warns of a position out of range there).
    if (offset < 0 || offset >= Text()->characterCount()) {
      return {};
    }
    return CharacterPlace(object(), offset, Text()->characterRect(offset));
  }
  int offsetAtPoint(const QPoint& point) const override { return Text()->offsetAtPoint(point); }
  void scrollToSubstring(int start, int end) override {
    if (Open()) {
      Text()->scrollToSubstring(start, end);
    }
  }
  QString attributes(int offset, int* start, int* end) const override {
    QString attributes = Text()->attributes(offset, start, end);
    // A field without attributes of its own is one run of none, not a run of no characters (from
    // Qt's runs of none Orca built a field's line one character short: "1" for "10").
    if (attributes.isEmpty() && *start == *end) {
      const int length = Text()->characterCount();
      const bool inside = offset == -1 || (offset >= 0 && offset <= length);
      *start = inside ? 0 : -1;
      *end = inside ? length : -1;
    }
    return attributes;
  }

  // QAccessibleEditableTextInterface: never for a read-only text (the results, the help), which
  // a screen reader could otherwise rewrite while the control itself refuses the keyboard; the
  // offsets kept within the text (Qt's fields pad a text with spaces up to any offset).
  void deleteText(int start, int end) override {
    if (Open() && Writable()) {
      const auto [from, to] = WithinText(start, end);
      Editable()->deleteText(from, to);
    }
  }
  void insertText(int offset, const QString& text) override {
    if (Open() && Writable()) {
      Editable()->insertText(std::clamp(offset, 0, Text()->characterCount()), text);
    }
  }
  void replaceText(int start, int end, const QString& text) override {
    if (Open() && Writable()) {
      const auto [from, to] = WithinText(start, end);
      Editable()->replaceText(from, to, text);
    }
  }

  // QAccessibleValueInterface
  QVariant currentValue() const override { return Value()->currentValue(); }
  void setCurrentValue(const QVariant& value) override {
    if (Open()) {
      Value()->setCurrentValue(value);
    }
  }
  QVariant maximumValue() const override { return Value()->maximumValue(); }
  QVariant minimumValue() const override { return Value()->minimumValue(); }
  QVariant minimumStepSize() const override { return Value()->minimumStepSize(); }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return Table()->caption(); }
  QAccessibleInterface* summary() const override { return Table()->summary(); }
  // Never null: Qt 6.4's AT-SPI adaptor asks a cell it was given for its extents and selection
  // without looking, so a cell that does not exist is the no-cell (no extent, not selected,
  // invalid, which the adaptor names as no object).
  QAccessibleInterface* cellAt(int row, int column) const override {
    QAccessibleInterface* cell = nullptr;
    if (row >= 0 && column >= 0 && row < Table()->rowCount() && column < Table()->columnCount()) {
      cell = Table()->cellAt(row, column);
    }
    return cell != nullptr ? cell : &noCell_;
  }
  int selectedCellCount() const override { return Table()->selectedCellCount(); }
  QList<QAccessibleInterface*> selectedCells() const override { return Table()->selectedCells(); }
  QString columnDescription(int column) const override {
    return Table()->columnDescription(column);
  }
  QString rowDescription(int row) const override { return Table()->rowDescription(row); }
  int selectedColumnCount() const override { return Table()->selectedColumnCount(); }
  int selectedRowCount() const override { return Table()->selectedRowCount(); }
  int columnCount() const override { return Table()->columnCount(); }
  int rowCount() const override { return Table()->rowCount(); }
  QList<int> selectedColumns() const override { return Table()->selectedColumns(); }
  QList<int> selectedRows() const override { return Table()->selectedRows(); }
  bool isColumnSelected(int column) const override { return Table()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return Table()->isRowSelected(row); }
  bool selectRow(int row) override { return Open() && Table()->selectRow(row); }
  bool selectColumn(int column) override { return Open() && Table()->selectColumn(column); }
  bool unselectRow(int row) override { return Open() && Table()->unselectRow(row); }
  bool unselectColumn(int column) override { return Open() && Table()->unselectColumn(column); }
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    Table()->modelChange(event);  // the view's own news, not a user's change
  }

 private:
  // The gate: changes pass only while no command runs, except in the program's dialogs (a
  // message box, the file and the print dialog), which are part of the running command.
  bool Open() const { return !gated_ || !CommandRunning(); }
  // A range of offsets kept within the text (-1 as the end: the end of the text).
  std::pair<int, int> WithinText(int start, int end) const {
    const int length = Text()->characterCount();
    const int to = end == -1 ? length : std::clamp(end, 0, length);
    return {std::min(std::clamp(start, 0, length), to), to};
  }
  // Whether the control's text may be edited: not where it is read-only.
  bool Writable() const { return !inner_->state().readOnly; }

  // Called only through interface_cast, which offers a kind only where Qt's interface has it.
  QAccessibleActionInterface* Action() const { return inner_->actionInterface(); }
  QAccessibleTextInterface* Text() const { return inner_->textInterface(); }
  QAccessibleEditableTextInterface* Editable() const { return inner_->editableTextInterface(); }
  QAccessibleValueInterface* Value() const { return inner_->valueInterface(); }
  QAccessibleTableInterface* Table() const { return inner_->tableInterface(); }

  QString AllText() const { return Text()->text(0, Text()->characterCount()); }
  QString Answer(int offset, QAccessible::TextBoundaryType boundary, TextSide side, int* start,
                 int* end) const {
    TextPiece piece = TextAround(AllText(), offset, boundary, side, LineStartsOf(object()));
    *start = piece.Start;
    *end = piece.End;
    return piece.Text;
  }

  QAccessibleInterface* inner_;
  QAccessible::Id innerId_;
  bool gated_;
  mutable NoCell noCell_;
};

// The windows whose controls are gated, each until it is destroyed.
std::vector<const QObject*>& GatedWindows() {
  static std::vector<const QObject*> windows;
  return windows;
}

bool InsideGatedWindow(const QObject* object) {
  const std::vector<const QObject*>& windows = GatedWindows();
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    if (std::find(windows.begin(), windows.end(), o) != windows.end()) {
      return true;
    }
  }
  return false;
}

// Whether the control lies in one of the program's dialogs (a message box, the file or the print
// dialog), whose buttons must work while the command that opened it runs.
bool InsideDialog(const QObject* object) {
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    if (qobject_cast<const QDialog*>(o) != nullptr) {
      return true;
    }
  }
  return false;
}

bool makingQtsOwn = false;  // the factory is asking Qt for the interface it wraps

// Every widget of the program gets the sound answers (the no-cell, read-only texts); the gate
// closes for the gated windows' controls alone.
QAccessibleInterface* GatedControls(const QString&, QObject* object) {
  if (makingQtsOwn || object == nullptr || !object->isWidgetType() || GatedWindows().empty()) {
    return nullptr;
  }
  // Qt's own interface for the control, from the factories installed before this one. Qt keeps it
  // under an id of its own; the control is known by the gated one returned here.
  makingQtsOwn = true;
  QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
  makingQtsOwn = false;
  return own != nullptr
             ? new GatedInterface(own, InsideGatedWindow(object) && !InsideDialog(object))
             : nullptr;
}

}  // namespace

void GateAccessibleChanges(QObject* window) {
  static const bool installed = [] {
    QAccessible::installFactory(GatedControls);
    GuardAtSpiCalls();
    return true;
  }();
  (void)installed;
  std::vector<const QObject*>& windows = GatedWindows();
  if (window == nullptr || std::find(windows.begin(), windows.end(), window) != windows.end()) {
    return;
  }
  windows.push_back(window);
  QObject::connect(window, &QObject::destroyed, [window] {
    std::vector<const QObject*>& gated = GatedWindows();
    gated.erase(std::remove(gated.begin(), gated.end(), window), gated.end());
  });
}
