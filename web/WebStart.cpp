// What the web program needs of its platform before the window comes up, the mirror of its
// accessibility in the page (web/AccessibilityMirror.cpp), its output (web/WebOutput.cpp) and
// its answers to touch (web/WebTouch.cpp).
//
// Its own file. The application's title (the caption of the message boxes) is the name of the
// program's file, which Qt finds from the program's first argument only where a file of that
// name exists; the page passes "/Project1" (page.js), and the browser's file system in memory
// gets an empty file of that name.
//
// Its faces. A browser gives a page no access to the machine's fonts, so the
// stand-ins that the Linux program finds installed are built into the program (web_fonts, under
// :/webfonts) and registered as the application object comes up, before the window chooses its
// faces. Qt's message font becomes DejaVu Sans, the desktop's sans-serif face on Linux, and every
// font is hinted as the Linux desktop hints it (slight hinting from fontconfig; the plot's
// unsmoothed labels then get the same glyphs), where Qt's font database on the web hints none.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

// web/AccessibilityMirror.cpp
void StartAccessibilityMirror();
// web/WindowFocus.cpp: the window made active again when a box or the menu closes
void StartKeepingFocus();
// web/WebOutput.cpp: the lesson's results through the browser's clipboard, downloads, printing
void UseWebOutput();
// web/WebTouch.cpp: taps on the fields, the on-screen keyboard's text, a hold on the plot
void UseTouchInput();

namespace {

void SetUpForThePage() {
  QFile program(QStringLiteral("/Project1"));
  if (!program.exists()) {
    program.open(QIODevice::WriteOnly);
  }
  const QDir folder(QStringLiteral(":/webfonts"));
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
    QFontDatabase::addApplicationFont(folder.filePath(name));
  }
  QFont message(QStringLiteral("DejaVu Sans"));
  message.setPointSize(9);
  message.setHintingPreference(QFont::PreferVerticalHinting);
  QGuiApplication::setFont(message);
  StartAccessibilityMirror();
  StartKeepingFocus();
  UseWebOutput();
  UseTouchInput();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(SetUpForThePage)
