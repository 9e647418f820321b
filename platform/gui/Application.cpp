/*
 * Keeps the shared DecimalSeparator in step with the system locale, at startup and on locale
 * changes, and derives a title from the executable's path.
 */
#include "platform/gui/Application.h"

#include <QEvent>
#include <QFileInfo>
#include <QLocale>

#include "platform/NumberText.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  ReadDecimalSeparator();
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // Done before the base class handles the event, so that handling already sees the new
    // separator.
    ReadDecimalSeparator();
  }
  return QApplication::event(event);
}

char16_t DecimalSeparatorOf(const QLocale& locale) {
  const QString separator = locale.decimalPoint();
  return separator.isEmpty() ? u'.' : separator.front().unicode();
}

void ReadDecimalSeparator() {
  DecimalSeparator = DecimalSeparatorOf(QLocale::system());
}

// Cuts at the first dot, then lowercases all but the first character: "/bin/FLIGHT.V2.EXE" gives
// "Flight".
QString TitleOfProgram(const QString& programPath) {
  QString name = QFileInfo(programPath).fileName();
  const qsizetype stop = name.indexOf(u'.');
  if (stop >= 0) {
    name.truncate(stop);
  }
  if (name.size() > 1) {
    name = name.front() + name.mid(1).toLower();
  }
  return name;
}

// Empty until an application object exists, since the path lookup needs one.
QString ApplicationTitle() {
  return QCoreApplication::instance() ? TitleOfProgram(QCoreApplication::applicationFilePath())
                                      : QString();
}
