#include "platform/shell/Application.h"

#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/numbers/NumberText.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include <QAbstractNativeEventFilter>

namespace {

// Windows announces a change of the regional settings with WM_SETTINGCHANGE and "intl" to the
// top-level windows; Qt passes it on to nobody, so it becomes the LocaleChange event here.
class RegionalSettingsWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType == "windows_generic_MSG") {
      const MSG* msg = static_cast<const MSG*>(message);
      if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
          wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0) {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
      }
    }
    return false;
  }
};

}  // namespace
#endif

namespace {

// What Qt is given for a command line: the program's name and nothing else. Qt keeps a
// reference to the count for the application's whole life.
int QtArgumentCount = 1;
char* QtArguments[2] = {nullptr, nullptr};

char** ProgramNameOnly(char** argv) {
  static char noName[] = "Project1";
  QtArguments[0] = argv != nullptr && argv[0] != nullptr ? argv[0] : noName;
  return QtArguments;
}

// The kinds of entries that the file dialog names in its list, which Qt's Russian translation
// (of Qt 6.4) leaves in English.
class RussianEntryKinds : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* = nullptr,
                    int = -1) const override {
    struct Name {
      const char* English;
      const char* Russian;
    };
    static const Name names[] = {
        {"Drive", "Диск"},         {"File", "Файл"},       {"File Folder", "Папка с файлами"},
        {"Folder", "Папка"},       {"Alias", "Псевдоним"}, {"Shortcut", "Ярлык"},
        {"Unknown", "Неизвестно"},
    };
    if (qstrcmp(context, "QAbstractFileIconProvider") == 0) {
      for (const Name& name : names) {
        if (qstrcmp(source, name.English) == 0) {
          return QString::fromUtf8(name.Russian);
        }
      }
    }
    return {};
  }
};

// Qt's own Russian texts (the file and print dialogs, the fields' context menu, the scroll
// bars' menu): built into the program where it is one file (Windows, the browser), otherwise the
// system's translations of its Qt; and the few that those leave out.
void SpeakRussian(QApplication& application) {
  QCoreApplication::installTranslator(new RussianEntryKinds(&application));
  auto* russian = new QTranslator(&application);
  if (russian->load(QStringLiteral(":/qt-translations/qtbase_ru.qm")) ||
      russian->load(QStringLiteral("qtbase_ru"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(russian);
  } else {
    delete russian;
  }
}

}  // namespace

Application::Application(int&, char** argv) : QApplication(QtArgumentCount, ProgramNameOnly(argv)) {
  SpeakRussian(*this);
  ReadDecimalSeparator();
#ifdef Q_OS_WIN
  static RegionalSettingsWatch watch;
  installNativeEventFilter(&watch);
#endif
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSeparator();
  }
  return QApplication::event(event);
}

char16_t DecimalSeparatorOf(const QLocale& locale) {
  const QString separator = locale.decimalPoint();
  return separator.isEmpty() ? u'.' : separator.front().unicode();
}

void ReadDecimalSeparator() {
#ifdef Q_OS_WIN
  // The user's current setting itself: Qt keeps the locale it found at start and would miss a
  // change of format.
  wchar_t separator[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0 &&
      separator[0] != 0) {
    DecimalSeparator = static_cast<char16_t>(separator[0]);
    return;
  }
  DecimalSeparator = u'.';
#else
  DecimalSeparator = DecimalSeparatorOf(QLocale::system());
#endif
}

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

QString ApplicationTitle() {
  return QCoreApplication::instance() ? TitleOfProgram(QCoreApplication::applicationFilePath())
                                      : QString();
}
