// The two modal boxes of the program, both captioned with the application's title and centred
// on the screen: the message box (no icon, the text, one "OK" that Enter and Escape press) and
// the default error report (error icon, the error's message with a full stop, one "OK"). A
// replaceable presenter lets tests read and answer the boxes instead of showing them.
#pragma once

#include <QString>

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void PresentMessage(const QString& caption, const QString& text) = 0;
  virtual void PresentErrorReport(const QString& caption, const QString& text) = 0;
};

// Installs a presenter; nullptr restores the real boxes. Returns the presenter installed before.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);

// Shows the message box and returns when the user has closed it.
void ShowMessageBox(const QString& text);
// Shows the default error report for an error's message and returns when it is closed.
void ShowErrorReport(const QString& message);

// The report's text: the message with a full stop appended, unless its last character is the
// full stop or one with a smaller character code ("!", ",", "-", …).
QString ErrorReportText(const QString& message);
