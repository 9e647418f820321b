// The faces of the web program. A browser gives a page no access to the machine's fonts, so the
// stand-ins that the Linux program finds installed are built into the program (web_fonts, under
// :/webfonts) and registered as the application object comes up, before the window chooses its
// faces. Qt's message font becomes DejaVu Sans, the desktop's sans-serif face on Linux.
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

void AddBuiltInFonts() {
  const QDir folder(QStringLiteral(":/webfonts"));
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
    QFontDatabase::addApplicationFont(folder.filePath(name));
  }
  QFont message(QStringLiteral("DejaVu Sans"));
  message.setPointSize(9);
  QGuiApplication::setFont(message);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(AddBuiltInFonts)
