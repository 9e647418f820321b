// The screen-reader route through the command gate. Every control of the program is offered to
// screen readers through an interface that forwards everything to the one Qt gives it, except
// that while a command runs (CommandRunning) it refuses, for the gated window's own controls,
// every change a screen reader can ask for: actions (press, toggle, open or step the list, take
// the focus), set or edited text, text selection and cursor, scroll-bar values, and row or
// column selection. Reading is never refused. The program's dialogs (a message box, the file and
// the print dialog) are part of the command that opened them, and their controls work meanwhile.
// Rows of the colour list's hidden view are Qt's own cells, which can change only that view's
// highlight, never the chosen colour.
//
// Whatever the arguments, the answers stay sound: a read-only text (the results, the help) is
// never edited; a table's cell that does not exist is a no-cell (no extent, not selected),
// never null, which Qt 6.4's AT-SPI adaptor would use without looking.
//
// The questions about a control's text (the pieces at, before and after an offset, a stretch of
// text, a field's attribute run, the help box's character places) are answered by the gate
// itself (AccessibleText), where Qt 6.4's own answers loop for ever or are wrong.
#pragma once

class QObject;

// Gates the controls inside `window` (its descendants): installs the interface factory, once, and
// keeps the window among the gated ones until it is destroyed. Call before the window's controls
// get interfaces.
void GateAccessibleChanges(QObject* window);
