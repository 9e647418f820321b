// Renders the main window without a display, in the three states the documentation shows: at
// start, with two flights and the grid on, and with the help shown, as PNG files in a folder.
// A tool for the documentation, not part of the program; the animation runs on a counter of its
// own that moves 50 ms per reading, so the traced flights end at once and look as they do on
// screen. Usage: flight_screenshot OUTDIR
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>

#include <cstdint>
#include <cstdio>

#include "app/window/Controls.h"
#include "app/window/body.h"
#include "platform/clock/TickCounter.h"
#include "platform/shell/Application.h"

namespace {

bool Save(TForm1& form, const QDir& folder, const char* name) {
  QCoreApplication::processEvents();
  const QString path = folder.filePath(QString::fromLatin1(name));
  if (!form.grab().save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

void Calculate(TForm1& form, const char* speed, const char* angle, const char* colour) {
  form.Edit1->setText(QString::fromUtf8(speed));
  form.Edit2->setText(QString::fromUtf8(angle));
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QString::fromUtf8(colour)));
  form.Button1->click();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  Application application(argc, argv);
  // A steady text cursor, so that the pictures do not depend on when its blink was caught.
  QApplication::setCursorFlashTime(0);
  if (argc != 2) {
    std::fprintf(stderr, "usage: flight_screenshot OUTDIR\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  TForm1 form;
  SteppingTickCounter ticks;  // 50 ms a reading: the animation never waits
  form.Image1->Animation.SetTickSource(&ticks);
  form.show();

  bool saved = Save(form, folder, "start.png");
  Calculate(form, "10", "45", "Бирюзовый");
  Calculate(form, "20", "30", "Красный");
  form.Button7->click();
  saved = Save(form, folder, "two-flights.png") && saved;
  form.Button9->click();
  saved = Save(form, folder, "help.png") && saved;
  return saved ? 0 : 1;
}
