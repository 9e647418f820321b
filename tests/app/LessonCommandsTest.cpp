// The lesson's commands: the flights table copied and saved, the plot copied, saved and
// printed, the context menu and the box of the commands. The desktop output is tested with
// real files (its two questions answered without a dialog); elsewhere a recording output
// stands where the results would leave. None of the commands changes what the window shows,
// and none runs while another command does.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "app/lesson/DesktopLessonOutput.h"
#include "app/lesson/LessonOutput.h"
#include "app/window/Controls.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/Application.h"
#include "tests/support/RecordingOutput.h"
#include "tests/support/WindowFixture.h"

namespace {

// The shortcuts of the design, by the action's objectName.
struct Shortcut {
  const char* Action;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
};
const Shortcut Shortcuts[] = {
    {"CopyTableAction", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
    {"SaveTableAction", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
    {"CopyPlotAction", Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier},
    {"SavePlotAction", Qt::Key_S, Qt::ControlModifier},
    {"PrintAction", Qt::Key_P, Qt::ControlModifier},
};

const QString EmptyText = "Таблица полётов пуста: ещё не рассчитано ни одного полёта.";

// Three flights (see the flights table's own tests for how their values were worked out):
// 10 m/s at 45°, 20 m/s at 30°, 8.61 m/s at 37.4°, as the tab-separated text with the
// decimal separator written "#".
const char* const ThreeRows =
    "1\tБирюзовый\t10\t45\t10#204\t2#551\t1#443\n"
    "2\tКрасный\t20\t30\t35#348\t5#102\t2#041\n"
    "3\tСиний\t8#61\t37\t7#3\t1#395\t1#067\n";
const char* const TabbedHeader =
    "№\tЦвет\tСкорость, м/с\tУгол, °\tДальность, м\tВысота, м\tВремя полёта, с\n";

QString WithSeparator(QString text, QChar separator) {
  return text.replace(u'#', separator);
}

QString ExpectedTsv(QChar separator) {
  return QString::fromUtf8(TabbedHeader) + WithSeparator(QString::fromUtf8(ThreeRows), separator);
}

// The CSV as a spreadsheet of the locale expects it: ";" between fields where the decimal
// separator is a comma, "," otherwise; the headers with a comma quoted, and with the decimal
// comma every number with a fraction, so that an import that splits at commas, semicolons and
// tabs alike reads them whole; CRLF lines behind the UTF-8 byte-order mark.
QByteArray ExpectedCsv(QChar separator) {
  const bool comma = separator == u',';
  const QString between = comma ? ";" : ",";
  const QString header = QStringList{"№",
                                     "Цвет",
                                     "\"Скорость, м/с\"",
                                     "\"Угол, °\"",
                                     "\"Дальность, м\"",
                                     "\"Высота, м\"",
                                     "\"Время полёта, с\""}
                             .join(between);
  const QString rows = comma ? "1;Бирюзовый;10;45;\"10,204\";\"2,551\";\"1,443\"\r\n"
                               "2;Красный;20;30;\"35,348\";\"5,102\";\"2,041\"\r\n"
                               "3;Синий;\"8,61\";37;\"7,3\";\"1,395\";\"1,067\"\r\n"
                             : "1,Бирюзовый,10,45,10.204,2.551,1.443\r\n"
                               "2,Красный,20,30,35.348,5.102,2.041\r\n"
                               "3,Синий,8.61,37,7.3,1.395,1.067\r\n";
  return "\xEF\xBB\xBF" + (header + "\r\n" + rows).toUtf8();
}

class LessonTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    UseLessonOutput(&output);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    UseLessonOutput(nullptr);
    DesktopOutput() = DesktopLessonOutput();  // its own questions back
    WindowTest::TearDown();
  }

  void ThreeFlights(QChar separator) {
    DecimalSeparator = separator.unicode();
    Calculate("10", "45", Turquoise);
    Calculate("20", "30", Red);
    Calculate(WithSeparator("8#61", separator), WithSeparator("37#4", separator), "Синий");
    ASSERT_EQ(History.FlightCount, 3);
  }

  QAction* Action(const char* name) const {
    auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  void Press(const Shortcut& shortcut) {
    QTest::keyClick(form.get(), shortcut.Key, shortcut.Modifiers);
  }
  void PressAll() {
    for (const Shortcut& shortcut : Shortcuts) {
      Press(shortcut);
    }
  }

  // Opens the context menu by a right-click in the plot; the menu shown, or null.
  // Through the window, as the desktop delivers it (the plot itself is disabled).
  QMenu* OpenMenuByMouse(QPoint where = {400, 200}) {
    RightClick(form->Image1->mapTo(form.get(), where));
    return ShownMenu();
  }
  void RightClick(QPoint inWindow) {
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, inWindow);
  }
  static QMenu* ShownMenu() {
    QCoreApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  RecordingOutput output;
  QTemporaryDir folder;
};

// The desktop's own output writes to this file instead of asking.
void SaveTo(const QString& path) {
  DesktopOutput().AskFileName = [path](QWidget*, const QString&, const QString&) { return path; };
}

QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BothLocales : public LessonTest, public testing::WithParamInterface<char16_t> {};

// Through the desktop's output: the clipboard holds the table, the file the CSV.
TEST_P(BothLocales, TheTableIsCopiedAndSavedInTheLocalesNumberForm) {
  const QChar separator(GetParam());
  ASSERT_NO_FATAL_FAILURE(ThreeFlights(separator));
  UseLessonOutput(nullptr);
  const QString path = folder.filePath("lesson.csv");
  SaveTo(path);
  const WindowState before = StateOf(*form);

  Press(Shortcuts[0]);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ExpectedTsv(separator));
  Press(Shortcuts[1]);
  EXPECT_EQ(FileContent(path), ExpectedCsv(separator));
  ExpectSame(before, StateOf(*form), "after copying and saving the table");
  EXPECT_TRUE(boxes.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Lesson, BothLocales, testing::Values(u',', u'.'), [](const auto& info) {
  return std::string(info.param == u',' ? "Comma" : "Point");
});

TEST_F(LessonTest, TheSavedPngIsThePlotBitForBit) {
  Calculate("20", "30", Red);
  Calculate("10", "45", Turquoise);
  Press({"CopyTableAction", Qt::Key_Down, Qt::NoModifier});  // no command: nothing happens
  form->Button7->click();                                    // the grid on
  UseLessonOutput(nullptr);
  const QString path = folder.filePath("plot.png");
  SaveTo(path);
  Press(Shortcuts[3]);
  const QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  ASSERT_EQ(saved.size(), QSize(800, 450));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Plot());

  Press(Shortcuts[2]);
  EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Plot());
}

TEST_F(LessonTest, ASaveThatFailsSaysSo) {
  Calculate("10", "45", Turquoise);
  UseLessonOutput(nullptr);
  SaveTo(folder.filePath("no such folder/lesson.csv"));
  Press(Shortcuts[1]);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, ApplicationTitle());
  EXPECT_TRUE(boxes.Shown[0].Text.startsWith("Не удалось сохранить файл «"))
      << boxes.Shown[0].Text.toStdString();
  EXPECT_FALSE(QFile::exists(folder.filePath("no such folder/lesson.csv")));
}

TEST_F(LessonTest, TheCommandsHandTheirResultsToTheOutput) {
  ASSERT_NO_FATAL_FAILURE(ThreeFlights(u','));
  form->Button3->click();  // flight 2 selected: the table still lists all three in order
  const WindowState before = StateOf(*form);
  PressAll();
  ExpectSame(before, StateOf(*form), "after every command");

  ASSERT_EQ(output.Of(OutputCall::CopiedText).size(), 1u);
  EXPECT_EQ(output.Of(OutputCall::CopiedText)[0].Text, ExpectedTsv(u','));
  ASSERT_EQ(output.Of(OutputCall::SavedFile).size(), 2u);
  EXPECT_EQ(output.Of(OutputCall::SavedFile)[0].Name, "полёты.csv");
  EXPECT_TRUE(output.Of(OutputCall::SavedFile)[0].Filter.contains("(*.csv)"));
  EXPECT_EQ(output.Of(OutputCall::SavedFile)[0].Content, ExpectedCsv(u','));
  EXPECT_EQ(output.Of(OutputCall::SavedFile)[1].Name, "график.png");
  EXPECT_TRUE(output.Of(OutputCall::SavedFile)[1].Filter.contains("(*.png)"));
  EXPECT_EQ(QImage::fromData(output.Of(OutputCall::SavedFile)[1].Content, "PNG")
                .convertToFormat(QImage::Format_RGB32),
            Plot());
  ASSERT_EQ(output.Of(OutputCall::CopiedImage).size(), 1u);
  EXPECT_EQ(output.Of(OutputCall::CopiedImage)[0].Picture, Plot());
  ASSERT_EQ(output.Of(OutputCall::PrintedPage).size(), 1u);
  // The page paints the plot as it shows: three flights at flight 2's scales, in the order of
  // Previous (labels, grid, flights), each row beside its flight's colour.
  const LessonPage page = output.Of(OutputCall::PrintedPage)[0].Page;
  EXPECT_EQ(page.Plot.What, ShownPlot::Shows::Flights);
  EXPECT_EQ(page.Plot.Layers.Flights, 3);
  EXPECT_EQ(page.Plot.Layers.ScaleRow, 1);
  EXPECT_EQ(page.Plot.Layers.Order, LayerOrder::LabelsGridFlights);
  EXPECT_EQ(page.Swatches,
            (std::vector<QColor>{QColor(0, 255, 255), QColor(255, 0, 0), QColor(0, 0, 255)}));
  EXPECT_EQ(output.Of(OutputCall::PrintedPage)[0].Lines.join(u'\n') + u'\n', ExpectedTsv(u','));
  const QDate today = QDate::currentDate();
  EXPECT_TRUE(output.Of(OutputCall::PrintedPage)[0].Date == today.toString("dd.MM.yyyy") ||
              output.Of(OutputCall::PrintedPage)[0].Date ==
                  today.addDays(-1).toString("dd.MM.yyyy"))
      << output.Of(OutputCall::PrintedPage)[0].Date.toStdString();
  EXPECT_TRUE(boxes.Shown.empty());
}

// With no flight stored the table's commands say why there is nothing; the plot's commands
// take what the plot shows: the window's background through the empty plot.
TEST_F(LessonTest, AnEmptyHistoryGivesTheMessageAndThePlotIsTheBackground) {
  PressAll();
  ASSERT_EQ(boxes.Shown.size(), 3u) << "copy, save and print the table";
  for (const ShownBox& box : boxes.Shown) {
    EXPECT_EQ(box.Type, ShownBox::Message);
    EXPECT_EQ(box.Caption, ApplicationTitle());
    EXPECT_EQ(box.Text, EmptyText);
  }
  EXPECT_TRUE(output.Of(OutputCall::CopiedText).empty());
  EXPECT_TRUE(output.Of(OutputCall::PrintedPage).empty());
  ASSERT_EQ(output.Of(OutputCall::SavedFile).size(), 1u) << "the plot's";
  ASSERT_EQ(output.Of(OutputCall::CopiedImage).size(), 1u);
  QImage background(800, 450, QImage::Format_RGB32);
  background.fill(form->palette().color(QPalette::Dark));
  EXPECT_EQ(output.Of(OutputCall::CopiedImage)[0].Picture, background);
  EXPECT_TRUE(PlotIsEmpty());

  Calculate("10", "45", Turquoise);
  form->Button2->click();  // Clear: empty again
  boxes.Shown.clear();
  Press(Shortcuts[0]);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, EmptyText);
}

// Ctrl+C in a field is the field's: it copies the selected text, not the table.
TEST_F(LessonTest, CtrlCInAFieldStillCopiesItsText) {
  Calculate("12.5", "45", Turquoise);
  form->Edit1->setFocus();
  form->Edit1->selectAll();
  QTest::keyClick(form->Edit1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.5");
  // The table's shortcut works from the field as well.
  QTest::keyClick(form->Edit1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(output.Of(OutputCall::CopiedText).size(), 1u);
  EXPECT_TRUE(output.Of(OutputCall::CopiedText)[0].Text.startsWith("№\t"));
  EXPECT_EQ(form->Edit1->text(), "12.5");
}

// The menu: right-click on the plot, the Menu key and Shift+F10 from any control but a text
// field; its items
// are the actions, each running its command; screen readers see each item's name and shortcut.
TEST_F(LessonTest, TheContextMenuOpensFromMouseAndKeysAndRunsTheCommands) {
  Calculate("10", "45", Turquoise);
  QMenu* menu = OpenMenuByMouse();
  ASSERT_NE(menu, nullptr);
  const QStringList expected = {"Копировать таблицу полётов",
                                "Сохранить таблицу полётов…",
                                "Копировать график",
                                "Сохранить график…",
                                "Печать…",
                                "Команды графика"};
  QStringList shown, names, spoken, keys;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      shown << action->text();
      names << action->objectName();
    }
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(names, (QStringList{"CopyTableAction", "SaveTableAction", "CopyPlotAction",
                                "SavePlotAction", "PrintAction", "CommandsHelpAction"}));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::PopupMenu);
  for (int i = 0; i < accessible->childCount(); ++i) {
    QAccessibleInterface* item = accessible->child(i);
    if (item->role() == QAccessible::MenuItem) {
      spoken << item->text(QAccessible::Name);
      keys << item->text(QAccessible::Accelerator);
    }
  }
  EXPECT_EQ(spoken, expected);
  EXPECT_EQ(keys,
            (QStringList{"Ctrl+Shift+C", "Ctrl+Shift+S", "Ctrl+Shift+G", "Ctrl+S", "Ctrl+P", ""}));

  // An item clicked runs its command.
  const QRect copy = menu->actionGeometry(menu->actions().at(0));
  QTest::mouseClick(menu, Qt::LeftButton, {}, copy.center());
  ASSERT_EQ(output.Of(OutputCall::CopiedText).size(), 1u);
  EXPECT_EQ(ShownMenu(), nullptr);

  // Not outside the plot.
  RightClick(QPoint(900, 300));
  EXPECT_EQ(ShownMenu(), nullptr);

  // Both keys: the lesson's menu from a control that is not a text field, the field's own menu
  // (with its copy and select-all) from a text field, the read-only ones and the memo included.
  WindowTest::Press(form->Button9);  // the help memo shown, so that it can take the focus
  for (const QKeyCombination key :
       {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
    for (QWidget* focus :
         {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Edit4),
          static_cast<QWidget*>(form->Memo1), static_cast<QWidget*>(form->Button1),
          static_cast<QWidget*>(form->ComboBox1), static_cast<QWidget*>(form->CheckBox1)}) {
      SCOPED_TRACE(focus->objectName().toStdString());
      const bool field = focus == form->Edit1 || focus == form->Edit4 ||
                         focus == static_cast<QWidget*>(form->Memo1);
      focus->setFocus();
      QTest::keyClick(focus, key.key(), key.keyboardModifiers());
      menu = ShownMenu();
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->objectName() == "LessonMenu", !field);
      if (field) {
        QStringList items;
        for (QAction* action : menu->actions()) {
          items << action->text();
        }
        EXPECT_TRUE(items.join('|').contains("Копировать")) << items.join('|').toStdString();
      }
      menu->close();
      QCoreApplication::processEvents();
    }
  }
}

TEST_F(LessonTest, TheCommandsBoxListsTheCommandsTheirKeysTheMenuAndEsc) {
  QMenu* menu = OpenMenuByMouse();
  ASSERT_NE(menu, nullptr);
  menu->hide();
  Action("CommandsHelpAction")->trigger();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Caption, ApplicationTitle());
  EXPECT_EQ(boxes.Shown[0].Text,
            "Команды графика (меню по правой кнопке мыши на графике, по клавише Menu или "
            "Shift+F10; в поле ввода эти клавиши открывают меню поля):\n"
            "\n"
            "Копировать таблицу полётов — Ctrl+Shift+C\n"
            "Сохранить таблицу полётов… — Ctrl+Shift+S\n"
            "Копировать график — Ctrl+Shift+G\n"
            "Сохранить график… — Ctrl+S\n"
            "Печать… — Ctrl+P\n"
            "\n"
            "Esc — сразу дорисовать траекторию, которая рисуется в движении.");
}

// During a trace and while a box is open, every shortcut, the menu's keys and the actions
// themselves are dropped: nothing leaves, no menu opens, nothing changes.
TEST_F(LessonTest, NoCommandRunsDuringATraceOrABox) {
  Calculate("20", "30", Red);
  int tried = 0;
  auto tryEverything = [&] {
    PressAll();
    QTest::keyClick(form.get(), Qt::Key_Menu);
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(ShownMenu(), nullptr);
    for (const Shortcut& shortcut : Shortcuts) {
      Action(shortcut.Action)->trigger();
    }
    Action("CommandsHelpAction")->trigger();
    ++tried;
  };
  ticks.OnRead = [&](int read) {
    if (read == 60) {
      tryEverything();
    }
  };
  Calculate("10", "45", Turquoise, true);
  ticks.OnRead = nullptr;
  boxes.WhileShown = tryEverything;
  Calculate("abc", "45", Red);
  boxes.WhileShown = nullptr;
  QCoreApplication::processEvents();

  EXPECT_EQ(tried, 2);
  EXPECT_EQ(output.Calls.size(), 0u);
  ASSERT_EQ(boxes.Shown.size(), 1u) << "the input's box alone";
  EXPECT_EQ(History.FlightCount, 2);

  // Between commands they work again.
  PressAll();
  EXPECT_EQ(output.Calls.size(), 5u);
}

// Printing through the desktop's output to a PDF file: one page with the plot, the table and
// the date. Its raster and text are read with poppler's tools where they are installed.
class PrintTest : public LessonTest {
 protected:
  QString PrintToPdf() {
    const QString path = folder.filePath("lesson.pdf");
    DesktopOutput().AskPrinter = [this, path](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      printer.setPageSize(QPageSize(QPageSize::A4));
      // The area the printer lets the page use [in]: the page less its margins.
      const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
      paintArea = QRectF(area.topLeft() / printer.resolution(), area.size() / printer.resolution());
      return true;
    };
    UseLessonOutput(nullptr);
    Press(Shortcuts[4]);
    return path;
  }

  QRectF paintArea;  // [in] as the printer had it
};

// Counts the PDF's page objects: "/Type /Page" not followed by "s".
int PageObjects(const QByteArray& pdf) {
  int pages = 0;
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
       at = pdf.indexOf("/Type /Page", at + 1)) {
    pages += pdf.mid(at + 11, 1) != "s";
  }
  return pages;
}

// A tool of poppler's, where it is installed and can be started from here: not on Windows,
// and not from a program emulated by qemu-user, which cannot start a host's program.
QString Tool(const char* name) {
#ifdef Q_OS_LINUX
  const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
  if (path.isEmpty()) {
    return {};
  }
  QProcess probe;
  probe.start(path, {"-v"});
  return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit ? path
                                                                                    : QString();
#else
  (void)name;
  return {};
#endif
}

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.errorString().toStdString()
                  << "\n"
                  << process.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Keeps the printed page (page.pdf), the window's plot beside it (plot.ppm, a format read
// without an image library) and the printer's paint area (area.txt: left, top, width, height
// [in]) in the folder FLIGHT_PRINTED_PAGE names, where it is set: the Windows program cannot
// start poppler's tools under Wine, so the host checks its page afterwards (tests/windows).
void KeepPrintedPage(const QString& pdf, const QImage& plot, QRectF paintArea) {
  const QString kept = qEnvironmentVariable("FLIGHT_PRINTED_PAGE");
  if (kept.isEmpty()) {
    return;
  }
  const QDir folder(kept);
  ASSERT_TRUE(folder.mkpath(".")) << kept.toStdString();
  QFile::remove(folder.filePath("page.pdf"));
  ASSERT_TRUE(QFile::copy(pdf, folder.filePath("page.pdf")));
  ASSERT_TRUE(plot.save(folder.filePath("plot.ppm"), "PPM"));
  QFile area(folder.filePath("area.txt"));
  ASSERT_TRUE(area.open(QIODevice::WriteOnly | QIODevice::Truncate));
  area.write(QStringLiteral("%1 %2 %3 %4\n")
                 .arg(paintArea.left(), 0, 'g', 10)
                 .arg(paintArea.top(), 0, 'g', 10)
                 .arg(paintArea.width(), 0, 'g', 10)
                 .arg(paintArea.height(), 0, 'g', 10)
                 .toLatin1());
}

TEST_F(PrintTest, PrintingToPdfGivesOnePageWithThePlotTheTableAndTheDate) {
  ASSERT_NO_FATAL_FAILURE(ThreeFlights(u','));
  const QString pdf = PrintToPdf();
  const QByteArray content = FileContent(pdf);
  ASSERT_TRUE(content.startsWith("%PDF-"));
  EXPECT_EQ(PageObjects(content), 1);
  EXPECT_TRUE(boxes.Shown.empty());
  ASSERT_NO_FATAL_FAILURE(KeepPrintedPage(pdf, Plot(), paintArea));

  const QString toText = Tool("pdftotext"), toPng = Tool("pdftoppm");
  if (toText.isEmpty() || toPng.isEmpty()) {
    GTEST_SKIP() << "poppler's pdftotext and pdftoppm cannot be run here";
  }
  // The text: every row's fields in order on a line of its own, and the date.
  const QString text = RunTool(toText, {"-layout", pdf, "-"});
  QStringList lines;
  for (const QString& line : text.split(u'\n')) {
    lines << line.simplified();
  }
  for (const QString& row : ExpectedTsv(u',').split(u'\n', Qt::SkipEmptyParts)) {
    EXPECT_TRUE(lines.contains(QString(row).replace(u'\t', u' '))) << row.toStdString() << "\n"
                                                                   << text.toStdString();
  }
  EXPECT_TRUE(text.contains(QDate::currentDate().toString("dd.MM.yyyy")) ||
              text.contains(QDate::currentDate().addDays(-1).toString("dd.MM.yyyy")));

  // Where the plot's dots lie and how the page reads in grey: handout_check.py, with the
  // two lessons below.
}

// The two lessons of the handout's check (tests/app/handout_check.py, which works out what
// their pages must show), printed to PDF and kept where FLIGHT_PRINTED_PAGE says. Six flights
// of six colours, the last selected; and a full history of 101 flights.
TEST_F(PrintTest, SixFlightsMakeAHandout) {
  DecimalSeparator = u',';
  Calculate("10", "45", "Бирюзовый");
  Calculate("20", "30", "Красный");
  Calculate("15", "60", "Зеленый");
  Calculate("12", "20", "Синий");
  Calculate("8", "75", "Фиолетовый");
  Calculate("18", "45", "Оливковый");
  ASSERT_EQ(History.FlightCount, 6);
  const QString pdf = PrintToPdf();
  EXPECT_EQ(PageObjects(FileContent(pdf)), 1);
  EXPECT_TRUE(boxes.Shown.empty());
  ASSERT_NO_FATAL_FAILURE(KeepPrintedPage(pdf, Plot(), paintArea));
}

TEST_F(PrintTest, AFullHistoryMakesAHandout) {
  DecimalSeparator = u',';
  for (int i = 0; i < MaxFlights; ++i) {
    Calculate(QString::number(1 + i / 100.0).replace(u'.', u','), "45");
  }
  ASSERT_EQ(History.FlightCount, MaxFlights);
  const QString pdf = PrintToPdf();
  EXPECT_EQ(PageObjects(FileContent(pdf)), 1);
  EXPECT_TRUE(boxes.Shown.empty());
  ASSERT_NO_FATAL_FAILURE(KeepPrintedPage(pdf, Plot(), paintArea));
}

// A full history, 101 flights, still fits on one page, the table in a smaller face and in two
// blocks side by side (their lines come out of the text side by side too): its first and last
// rows are there. Flight 101 is 2 m/s at 45°: L = 4 / 9.8 = 0.40816…, H = 2 / 19.6 = 0.10204…,
// T = 4 · 0.70711 / 9.8 = 0.28862….
TEST_F(PrintTest, TheFullHistoryFitsOnOnePage) {
  for (int i = 0; i < MaxFlights; ++i) {
    Calculate(QString::number(1 + i / 100.0), "45");
  }
  ASSERT_EQ(History.FlightCount, MaxFlights);
  const QString pdf = PrintToPdf();
  EXPECT_EQ(PageObjects(FileContent(pdf)), 1);
  const QString toText = Tool("pdftotext");
  if (toText.isEmpty()) {
    GTEST_SKIP() << "poppler's pdftotext cannot be run here";
  }
  QStringList lines;
  for (const QString& line : RunTool(toText, {"-layout", pdf, "-"}).split(u'\n')) {
    lines << line.simplified();
  }
  for (const QString row :
       {"1 Бирюзовый 1 45 0.102 0.026 0.144", "101 Бирюзовый 2 45 0.408 0.102 0.289"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
      return line == row || line.startsWith(row + ' ') || line.endsWith(' ' + row);
    })) << row.toStdString();
  }
}

// Printing with nothing stored gives the message, and no page.
TEST_F(PrintTest, AnEmptyHistoryPrintsNothing) {
  const QString pdf = PrintToPdf();
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, EmptyText);
}

// The real clipboard of an X display: xclip reads the table while the window serves it. Runs
// where the tests are started on an X display of their own (app.LessonClipboardOnX,
// on_own_display.py).
TEST_P(BothLocales, XclipReadsTheCopiedTable) {
  const QString xclip = Tool("xclip");
  if (qEnvironmentVariableIsEmpty("FLIGHT_OWN_DISPLAY")) {
    GTEST_SKIP() << "runs on a display of its own (app.LessonClipboardOnX)";
  }
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ASSERT_FALSE(xclip.isEmpty());
  const QChar separator(GetParam());
  ASSERT_NO_FATAL_FAILURE(ThreeFlights(separator));
  UseLessonOutput(nullptr);
  Press(Shortcuts[0]);
  QProcess reader;
  reader.start(xclip, {"-o", "-selection", "clipboard", "-target", "UTF8_STRING"});
  // The window answers the reader's request from its event loop.
  QDeadlineTimer deadline(20000);
  while (reader.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    reader.waitForFinished(10);
  }
  ASSERT_EQ(reader.state(), QProcess::NotRunning) << "xclip did not finish";
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), ExpectedTsv(separator));
}

}  // namespace
