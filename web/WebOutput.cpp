// The lesson's results in the browser: the clipboard through the page's asynchronous clipboard
// (navigator.clipboard; the old copy command where a page served without https has none), a
// file through the browser's download, and the printed page through the browser's printing of a
// view that is put into the page for it (page.css shows only that view in print).
//
// Nothing here waits for the browser. A wait would suspend the program (asyncify), and the
// program may already be suspended in a context menu or a box, where a second suspension is not
// possible; and a key's default action (Ctrl+P: the browser prints the page) follows when its
// handler returns early. So each output hands its work to the page and returns; where the
// browser refuses later, the page calls back and a box says so once nothing else is suspended.
// The page's side is web/WebOutput.js, linked in as a library of the program's JavaScript.
#include <QApplication>
#include <QBasicTimer>
#include <QBuffer>
#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QTimerEvent>

#include <emscripten/bind.h>

#include "app/LessonOutput.h"
#include "platform/shell/MessageBox.h"

// web/WebOutput.js
extern "C" {
int FlightSuspended();
void FlightSetUpOutput();
void FlightCopyText(const char* utf8);
void FlightCopyImage(const unsigned char* png, int size);
void FlightDownload(const char* name, const char* type, const unsigned char* data, int size);
int FlightPrint(const unsigned char* png, int size, const char* lines, const char* date);
}

namespace {

// What the browser did not do; the page reports the later ones by their number.
enum class Refusal {
  TextRefused = 1,      // no clipboard for text, or the browser refused the write
  ImageNotOffered = 2,  // the browser gives a page no clipboard for images
  ImageRefused = 3,     // the browser refused the image
  PrintNotOffered = 4,  // the browser prints no pages
};

QString RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::TextRefused:
      return QStringLiteral(
          "Браузер не дал программе записать таблицу полётов в буфер обмена. Разрешите этой "
          "странице доступ к буферу обмена в настройках сайта или сохраните таблицу командой "
          "«Сохранить таблицу полётов…».");
    case Refusal::ImageNotOffered:
      return QStringLiteral(
          "Этот браузер не даёт странице положить изображение в буфер обмена (так бывает в "
          "старых браузерах и на страницах, открытых не по https). Сохраните график командой "
          "«Сохранить график…».");
    case Refusal::ImageRefused:
      return QStringLiteral(
          "Браузер не дал программе положить график в буфер обмена. Разрешите этой странице "
          "доступ к буферу обмена в настройках сайта или сохраните график командой «Сохранить "
          "график…».");
    case Refusal::PrintNotOffered:
      return QStringLiteral(
          "Этот браузер не печатает страницы. Сохраните график и таблицу полётов командами "
          "«Сохранить график…» и «Сохранить таблицу полётов…» и напечатайте их из другой "
          "программы.");
  }
  return {};
}

// The boxes of the refusals, each as soon as no box, menu or other wait holds the program.
//
// A box waits for the browser by suspending the program (asyncify), which keeps only the
// functions of cmake/WasmAsyncify.txt intact on the stack; any other function below the box's
// wait goes on running as if the wait had returned, and frees what the box still uses (so it went
// when the box was opened from a queued call, QTimer::singleShot(0, …): after the box the page
// used freed widgets and died). So the boxes open from this object's own timer event, along the
// same functions as every timer of the program: the event dispatcher's timers, the application's
// notify, QObject::event, timerEvent here, ShowMessageBox.
class RefusalBoxes final : public QObject {
 public:
  void Tell(Refusal refusal) {
    waiting_.append(refusal);
    if (!timer_.isActive()) {
      timer_.start(0, this);
    }
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != timer_.timerId()) {
      QObject::timerEvent(event);
      return;
    }
    if (waiting_.isEmpty()) {
      timer_.stop();
      return;
    }
    if (FlightSuspended() != 0 || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
      timer_.start(100, this);  // once the box, menu or wait that holds the program is over
      return;
    }
    timer_.stop();
    const Refusal refusal = waiting_.takeFirst();
    ShowMessageBox(RefusalText(refusal));
    if (!waiting_.isEmpty() && !timer_.isActive()) {
      timer_.start(0, this);
    }
  }

 private:
  QBasicTimer timer_;
  QList<Refusal> waiting_;
};

void Tell(Refusal refusal) {
  static RefusalBoxes* const boxes = new RefusalBoxes;
  boxes->Tell(refusal);
}

// Called by the page when the browser refused later.
void Refused(int refusal) {
  Tell(static_cast<Refusal>(refusal));
}

QByteArray Png(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The media type of a download, by the suggested name's ending.
QByteArray MediaType(const QString& name) {
  if (name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
    return QByteArrayLiteral("text/csv;charset=utf-8");
  }
  if (name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
    return QByteArrayLiteral("image/png");
  }
  return QByteArrayLiteral("application/octet-stream");
}

class WebOutput final : public LessonOutput {
 public:
  void CopyText(const QString& text) override { FlightCopyText(text.toUtf8().constData()); }

  void CopyImage(const QImage& image) override {
    const QByteArray png = Png(image);
    FlightCopyImage(reinterpret_cast<const unsigned char*>(png.constData()),
                    static_cast<int>(png.size()));
  }

  // The browser gives no word of where the file went, nor of a download the user cancels in
  // its own dialog: handed to the browser counts as saved.
  bool SaveFile(QWidget*, const QString& suggestedName, const QString&,
                const QByteArray& content) override {
    FlightDownload(suggestedName.toUtf8().constData(), MediaType(suggestedName).constData(),
                   reinterpret_cast<const unsigned char*>(content.constData()),
                   static_cast<int>(content.size()));
    return true;
  }

  // True once the browser is asked to print; whether the user printed it does not come back.
  bool Print(QWidget*, const QImage& plot, const QStringList& tableLines,
             const QString& date) override {
    const QByteArray png = Png(plot);
    if (FlightPrint(reinterpret_cast<const unsigned char*>(png.constData()),
                    static_cast<int>(png.size()), tableLines.join(u'\n').toUtf8().constData(),
                    date.toUtf8().constData()) == 0) {
      Tell(Refusal::PrintNotOffered);
      return false;
    }
    return true;
  }
};

// Keeps the plot's context menu open in the page. The browser's platform closes every menu when
// the mouse press it was opened on is not accepted, and a right-click on the plot is not (the
// plot is disabled and the window takes no presses), so the menu would close as it opens. The
// right-button press on the plot is taken here: it does nothing anywhere else either, and the
// context menu event that the window sends after the press is not affected.
class PlotMenuPress final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(event)->button() != Qt::RightButton || !watched->isWidgetType() ||
        watched->objectName() != QStringLiteral("Image1")) {
      return false;
    }
    event->accept();
    return true;
  }
};

}  // namespace

EMSCRIPTEN_BINDINGS(flight_web_output) {
  emscripten::function("flightOutputRefused", &Refused);
}

// Makes the browser's clipboard, downloads and printing the output of the lesson's commands;
// called once by the web start (web/WebStart.cpp), as the application object comes up.
void UseWebOutput() {
  static WebOutput output;
  FlightSetUpOutput();
  UseLessonOutput(&output);
  qApp->installEventFilter(new PlotMenuPress);
}
