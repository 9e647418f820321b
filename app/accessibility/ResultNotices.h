// What a screen reader is told after a command, without the focus moving: which flight of how
// many the window now shows, with its range and height as the fields show them; that the plot is
// empty after Clear; that the help toggle opened or closed the help; and where the focus went
// where a command disabled the focused control.
// Nothing is told after a rejected input (its box speaks) or after a command that shows nothing.
//
// The notices are given through one label inside the window, which is no control of it: it takes
// no focus, draws no pixel (0 × 0, outside every layout), is left out of the window's accessible
// children, and offers screen readers the role of a notification, named by its text. Orca speaks
// such an object as it becomes showing, so a notice hides the label, sets its text and shows it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QObject;
class QPushButton;
class QString;

// The controls whose commands and fields the notices follow, as the window hands them over.
struct NoticeControls {
  QWidget* Window;
  QPushButton* Calculate;  // Button1
  QPushButton* Clear;      // Button2
  QPushButton* Previous;   // Button3
  QPushButton* Next;       // Button4
  QPushButton* ByHeight;   // Button5
  QPushButton* ByRange;    // Button6
  QLineEdit* Height;       // Edit3
  QLineEdit* Range;        // Edit4
  QPushButton* Help;       // Button9
  QWidget* HelpText;       // Memo1
};

// Adds the notice label to the window. Call once, at the end of the window's constructor.
void AttachResultNotices(const NoticeControls& controls);

// True for the notice label, which the window's lists of controls leave out.
bool IsResultNotice(const QObject* object);

// One command of a button, watched: made as the command starts, it notes what the window shows;
// Tell(), called once the command has ended without an error, gives the notice that the change
// calls for. Where the window has no notice label, it tells nothing.
class CommandNotice {
 public:
  CommandNotice(QWidget& window, const QPushButton* button);
  void Tell() const;

 private:
  QWidget& window_;
  const QPushButton* button_;
  int flights_;                // the stored flights before the command
  int selected_;               // the selected flight before the command
  QPointer<QWidget> focused_;  // the window's focused control before the command
};

// Calls `listener` with the text of every notice as it is given (the web page repeats it in a
// live region of its own); an empty function stops that.
void ListenToResultNotices(std::function<void(const QString&)> listener);
