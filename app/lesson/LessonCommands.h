// The lesson's commands on the plot: copy and save the flights table, copy and save the plot,
// print both on one page, and a box listing them. They are QActions on the window (with
// shortcuts, and in a context menu on the plot reached by right-click, and by the Menu key and
// Shift+F10 from any control but a text field, where those keys open the field's own menu), run
// through the window's one command gate, and they change nothing the window shows: they only
// hand results to the LessonOutput in use.
#pragma once

#include <QKeySequence>
#include <QList>

class ImageControl;
class QWidget;

// Adds the actions (objectNames CopyTableAction, SaveTableAction, CopyPlotAction,
// SavePlotAction, PrintAction, CommandsHelpAction) and the context menu to the window, whose
// plot is `plot`. Called once, at the end of the window's constructor. Takes the window as a
// QWidget, so that this unit and the window's do not include each other.
void AttachLessonCommands(QWidget& window, ImageControl& plot);

// The commands' shortcuts, in the menu's order: the one list, also for an output that must keep
// them from its host (the browser's own Ctrl+S, Ctrl+P, Ctrl+Shift+C).
QList<QKeySequence> LessonShortcuts();
