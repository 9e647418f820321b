#include "platform/shell/MessageBox.h"

#include <QApplication>
#include <QMargins>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "platform/shell/Application.h"
#include "platform/shell/WindowPlacement.h"

namespace {

// A QMessageBox that places itself in the middle of the screen, not over its parent.
class CentredMessageBox : public QMessageBox {
 public:
  CentredMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow()) {
    setTextFormat(Qt::PlainText);
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    // The box knows its final size only once it is about to be shown. Its whole frame, title
    // bar included, is centred, also once the window manager has told the frame's margins.
    QMessageBox::showEvent(event);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen == nullptr) {
      screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr && !placed_) {
      placed_ = true;
      const QPoint centre = screen->geometry().center();
      PlaceByFrame(*this, [this, centre](const QMargins& margins) {
        QRect frame(QPoint(), size().grownBy(margins));
        frame.moveCenter(centre);
        return frame;
      });
    }
  }

  // Tab and Shift+Tab stay in the box, on its one button. Without a control to go to Qt leaves
  // the key unused, and in the browser the page then takes it and moves the focus out of the
  // program, where Esc and Enter no longer reach the box.
  bool focusNextPrevChild(bool next) override {
    QMessageBox::focusNextPrevChild(next);
    return true;
  }

 private:
  bool placed_ = false;
};

class BoxPresenter : public MessagePresenter {
 public:
  void PresentMessage(const QString& caption, const QString& text) override {
    CentredMessageBox(QMessageBox::NoIcon, caption, text).exec();
  }
  void PresentErrorReport(const QString& caption, const QString& text) override {
    CentredMessageBox(QMessageBox::Critical, caption, text).exec();
  }
};

BoxPresenter RealBoxes;
MessagePresenter* Presenter = &RealBoxes;

}  // namespace

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
  MessagePresenter* before = Presenter == &RealBoxes ? nullptr : Presenter;
  Presenter = presenter != nullptr ? presenter : &RealBoxes;
  return before;
}

void ShowMessageBox(const QString& text) {
  Presenter->PresentMessage(ApplicationTitle(), text);
}

void ShowErrorReport(const QString& message) {
  Presenter->PresentErrorReport(ApplicationTitle(), ErrorReportText(message));
}

QString ErrorReportText(const QString& message) {
  if (!message.isEmpty() && message.back() <= u'.') {
    return message;
  }
  return message + u'.';
}
