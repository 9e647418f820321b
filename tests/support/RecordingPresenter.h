// A message presenter for tests and benchmarks that answers every box at once, as a click on its
// "OK", and notes each one: its kind, caption and text. WhileShown, if set, runs while a box is
// open, as the user's doing meanwhile. Install it with PresenterScope for one test or run.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "platform/shell/MessageBox.h"

struct ShownBox {
  enum Kind { Message, ErrorReport };
  Kind Type;
  QString Caption;
  QString Text;
};

class RecordingPresenter : public MessagePresenter {
 public:
  void PresentMessage(const QString& caption, const QString& text) override {
    Note(ShownBox::Message, caption, text);
  }
  void PresentErrorReport(const QString& caption, const QString& text) override {
    Note(ShownBox::ErrorReport, caption, text);
  }
  std::vector<ShownBox> Shown;
  std::function<void()> WhileShown;

 private:
  void Note(ShownBox::Kind kind, const QString& caption, const QString& text) {
    Shown.push_back({kind, caption, text});
    if (WhileShown) {
      WhileShown();
    }
  }
};

// Installs a presenter for as long as it lives and puts back whatever was there before.
class PresenterScope {
 public:
  explicit PresenterScope(MessagePresenter* presenter) : before_(SetMessagePresenter(presenter)) {}
  ~PresenterScope() { SetMessagePresenter(before_); }
  PresenterScope(const PresenterScope&) = delete;
  PresenterScope& operator=(const PresenterScope&) = delete;

 private:
  MessagePresenter* before_;
};
