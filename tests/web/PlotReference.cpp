// The Linux program's plot for a history of commands, as the reference that the web program's
// pixels are compared with (tests/web/page_test.py). Runs the window offscreen, presses its
// buttons as the commands say, and saves the plot control's 800 × 450 pixels where told:
//   calc SPEED ANGLE COLOUR   speed and angle as typed, COLOUR the row of the colour list
//   prev | next | maxh | maxr | clear | markup | nomarkup | help   the buttons
//   anim                      a click on the animation check box
//   shot NAME                 writes OUTDIR/NAME.png
// The animation runs on a counter that moves 50 ms a reading, so traces end at once.
// Usage: flight_plot_reference HISTORY OUTDIR
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>

#include <cstdio>

#include "app/window/Controls.h"
#include "app/window/body.h"
#include "platform/clock/TickCounter.h"
#include "platform/shell/Application.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  Application application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: flight_plot_reference HISTORY OUTDIR\n");
    return 2;
  }
  QFile history(QString::fromLocal8Bit(argv[1]));
  const QDir folder(QString::fromLocal8Bit(argv[2]));
  if (!history.open(QIODevice::ReadOnly | QIODevice::Text) || !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "cannot read %s or create %s\n", argv[1], argv[2]);
    return 1;
  }

  TForm1 form;
  SteppingTickCounter ticks;
  form.Image1->Animation.SetTickSource(&ticks);
  form.show();
  QCoreApplication::processEvents();

  QTextStream lines(&history);
  while (!lines.atEnd()) {
    const QStringList words = lines.readLine().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
      continue;
    }
    const QString& command = words.front();
    if (command == u"calc" && words.size() == 4) {
      form.Edit1->setText(words[1]);
      form.Edit2->setText(words[2]);
      form.ComboBox1->setCurrentIndex(words[3].toInt());
      form.Button1->click();
    } else if (command == u"prev") {
      form.Button3->click();
    } else if (command == u"next") {
      form.Button4->click();
    } else if (command == u"maxh") {
      form.Button5->click();
    } else if (command == u"maxr") {
      form.Button6->click();
    } else if (command == u"clear") {
      form.Button2->click();
    } else if (command == u"markup") {
      form.Button7->click();
    } else if (command == u"nomarkup") {
      form.Button8->click();
    } else if (command == u"help") {
      form.Button9->click();
    } else if (command == u"anim") {
      form.CheckBox1->click();
    } else if (command == u"shot" && words.size() == 2) {
      QCoreApplication::processEvents();
      const QString path = folder.filePath(words[1] + QStringLiteral(".png"));
      if (!form.Image1->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
      }
    } else {
      std::fprintf(stderr, "unknown command: %s\n", qPrintable(words.join(u' ')));
      return 2;
    }
    QCoreApplication::processEvents();
  }
  return 0;
}
