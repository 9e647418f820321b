// The application object: a QApplication that keeps the program-wide DecimalSeparator in step
// with the user's regional settings (read at start and again whenever the system announces a
// change), speaks Russian in Qt's own windows (its dialogs and the fields' menus), and the
// application's title. It knows nothing of the window or the flights. The program takes no
// command-line arguments: Qt is given the program's name alone, so that none of its own options
// (-reverse, -stylesheet FILE, -platform …) changes the window or makes it read a file.
#pragma once

#include <QApplication>
#include <QString>

class QLocale;

class Application : public QApplication {
 public:
  // `argv[0]` is the program's name; whatever follows it is ignored.
  Application(int& argc, char** argv);

 protected:
  bool event(QEvent* event) override;
};

// The first character of the locale's decimal separator, "." when it gives none.
char16_t DecimalSeparatorOf(const QLocale& locale);
// Stores the separator of the user's regional settings into DecimalSeparator: the system
// locale's, on Windows the current setting itself.
void ReadDecimalSeparator();

// The title for a program file: its name without folder, cut at the first full stop, the first
// character unchanged and the rest in lower case ("C:/bin/PROJECT1.EXE" → "PROJECT1" → "Project1").
QString TitleOfProgram(const QString& programPath);
// The title of the running program, from its own file name.
QString ApplicationTitle();
