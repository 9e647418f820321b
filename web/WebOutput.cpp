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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTimerEvent>

#include <emscripten/bind.h>

#include "app/lesson/LessonCommands.h"
#include "app/lesson/LessonOutput.h"
#include "app/lesson/LessonPage.h"
#include "platform/shell/MessageBox.h"

// web/WebOutput.js
extern "C" {
int FlightSuspended();
void FlightSetUpOutput(const char* shortcuts, const char* refusals);
void FlightCopyText(const char* utf8);
void FlightCopyImage(const unsigned char* png, int size);
void FlightDownload(const char* name, const char* type, const unsigned char* data, int size);
int FlightPrint(const unsigned char* png, int size, double width, double height, const char* texts);
}

namespace {

// What the browser did not do; the page reports the later ones by their number, which it learns
// with their names at start (RefusalsForThePage).
enum class Refusal {
  TextRefused = 1,      // no clipboard for text, or the browser refused the write
  ImageNotOffered = 2,  // the browser gives a page no clipboard for images
  ImageRefused = 3,     // the browser refused the image
  PrintNotOffered = 4,  // the browser prints no pages
};

// Every refusal: its name in the page (web/WebOutput.js) and the box's text. The one list.
struct RefusalCase {
  Refusal Code;
  const char* Name;
  const char16_t* Text;
};

constexpr RefusalCase Refusals[] = {
    {Refusal::TextRefused, "TextRefused",
     u"Браузер не дал программе записать таблицу полётов в буфер обмена. Разрешите этой "
     u"странице доступ к буферу обмена в настройках сайта или сохраните таблицу командой "
     u"«Сохранить таблицу полётов…»."},
    {Refusal::ImageNotOffered, "ImageNotOffered",
     u"Этот браузер не даёт странице положить изображение в буфер обмена (так бывает в "
     u"старых браузерах и на страницах, открытых не по https). Сохраните график командой "
     u"«Сохранить график…»."},
    {Refusal::ImageRefused, "ImageRefused",
     u"Браузер не дал программе положить график в буфер обмена. Разрешите этой странице "
     u"доступ к буферу обмена в настройках сайта или сохраните график командой «Сохранить "
     u"график…»."},
    {Refusal::PrintNotOffered, "PrintNotOffered",
     u"Этот браузер не печатает страницы. Сохраните график и таблицу полётов командами "
     u"«Сохранить график…» и «Сохранить таблицу полётов…» и напечатайте их из другой "
     u"программы."},
};

QString RefusalText(Refusal refusal) {
  for (const RefusalCase& refused : Refusals) {
    if (refused.Code == refusal) {
      return QString::fromUtf16(refused.Text);
    }
  }
  return {};
}

// The refusals' names and numbers for the page: "TextRefused=1,ImageNotOffered=2,…".
QByteArray RefusalsForThePage() {
  QByteArrayList cases;
  for (const RefusalCase& refused : Refusals) {
    cases << QByteArray(refused.Name) + '=' + QByteArray::number(static_cast<int>(refused.Code));
  }
  return cases.join(',');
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

  // The page as PaintLessonPage paints it, into a picture of the area that A4 and Letter both
  // leave within the print view's margins, with its texts laid over it for the browser's PDF
  // and its screen readers. True once the browser is asked to print; whether the user printed
  // it does not come back.
  bool Print(QWidget*, const LessonPage& page) override {
    constexpr double Dpi = 300;                  // [px/in]
    constexpr double Width = 180, Height = 250;  // [mm]
    constexpr double PixelsPerMm = Dpi / 25.4;   // [px/mm]
    QImage picture(qRound(Width * PixelsPerMm), qRound(Height * PixelsPerMm), QImage::Format_RGB32);
    picture.setDotsPerMeterX(qRound(Dpi / 0.0254));
    picture.setDotsPerMeterY(qRound(Dpi / 0.0254));
    picture.fill(Qt::white);
    std::vector<PageText> texts;
    {
      QPainter painter(&picture);
      PaintLessonPage(painter, QRectF(QPointF(0, 0), QSizeF(picture.size())), page, &texts);
    }
    QJsonArray layer;
    for (const PageText& text : texts) {
      layer.append(QJsonObject{{"x", text.Box.x() / PixelsPerMm},
                               {"y", text.Box.y() / PixelsPerMm},
                               {"w", text.Box.width() / PixelsPerMm},
                               {"h", text.Box.height() / PixelsPerMm},
                               {"size", text.PixelSize / PixelsPerMm},
                               {"bold", text.Bold},
                               {"text", text.Text}});
    }
    const QByteArray png = Png(picture);
    if (FlightPrint(reinterpret_cast<const unsigned char*>(png.constData()),
                    static_cast<int>(png.size()), Width, Height,
                    QJsonDocument(layer).toJson(QJsonDocument::Compact).constData()) == 0) {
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

// The lesson's shortcuts as the page's key events name them, for the page to keep from the
// browser: "KeyC+shift,KeyS+shift,…", each a letter key with Ctrl and perhaps Shift.
QByteArray ShortcutsForThePage() {
  QStringList keys;
  for (const QKeySequence& shortcut : LessonShortcuts()) {
    const QKeyCombination combination = shortcut[0];
    const int key = combination.key();
    if (key < Qt::Key_A || key > Qt::Key_Z) {
      continue;
    }
    QString name = QStringLiteral("Key") + QChar(u'A' + (key - Qt::Key_A));
    if (combination.keyboardModifiers() & Qt::ShiftModifier) {
      name += QStringLiteral("+shift");
    }
    keys << name;
  }
  return keys.join(u',').toLatin1();
}

}  // namespace

EMSCRIPTEN_BINDINGS(flight_web_output) {
  emscripten::function("flightOutputRefused", &Refused);
}

// Makes the browser's clipboard, downloads and printing the output of the lesson's commands;
// called once by the web start (web/WebStart.cpp), as the application object comes up.
void UseWebOutput() {
  static WebOutput output;
  FlightSetUpOutput(ShortcutsForThePage().constData(), RefusalsForThePage().constData());
  UseLessonOutput(&output);
  qApp->installEventFilter(new PlotMenuPress);
}
