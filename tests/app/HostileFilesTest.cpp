// Saving the table and the plot and printing to a PDF file into places that are not a plain new
// or old file: a pipe, a device, a folder, a name longer than the file system holds, a missing
// folder; and, where the test runs in a mount namespace of its own (hostile_files.py), a full
// disk and a read-only one. Each command either writes the whole file or leaves every file as
// it was and says why in Russian; none waits on what it was given (a watchdog ends the test
// where one does).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

#include "app/lesson/DesktopLessonOutput.h"
#include "app/lesson/LessonOutput.h"
#include "tests/support/WindowFixture.h"

namespace {

// Ends the test program where what it watches has not finished within the limit: a call that
// waits for ever (a pipe opened with no reader) fails the test instead of hanging it.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds limit, std::string what) : what_(std::move(what)) {
    thread_ = std::thread([this, limit] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
        std::fprintf(stderr, "FAIL: %s did not finish in time\n", what_.c_str());
        std::_Exit(1);
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

constexpr std::chrono::seconds Limit{5};  // far beyond a save; a wait for a pipe never ends

// The three commands that write a file, by their action's name, and the file's extension.
struct FileCommand {
  const char* Name;
  const char* Action;
  const char* Extension;
  const char* Failed;  // how the message starts
};
const FileCommand Commands[] = {
    {"Table", "SaveTableAction", "csv", "Не удалось сохранить файл «"},
    {"Plot", "SavePlotAction", "png", "Не удалось сохранить файл «"},
    {"Print", "PrintAction", "pdf", "Не удалось напечатать в файл «"},
};
void PrintTo(const FileCommand& command, std::ostream* out) {
  *out << command.Name;
}

QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HasLatinLetter(const QString& text) {
  for (const QChar c : text) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      return true;
    }
  }
  return false;
}

class FileCommandTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    UseLessonOutput(nullptr);  // the desktop's own, its two questions answered below
    Calculate("10", "45");
  }
  void TearDown() override {
    DesktopOutput() = DesktopLessonOutput();
    WindowTest::TearDown();
  }

  // Runs the command as the user does, with `path` as the user's answer to its question; under
  // the watchdog.
  void Run(const FileCommand& command, const QString& path) {
    DesktopOutput().AskFileName = [path](QWidget*, const QString&, const QString&) { return path; };
    DesktopOutput().AskPrinter = [path](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      printer.setPageSize(QPageSize(QPageSize::A4));
      return true;
    };
    const Watchdog watchdog(Limit, std::string(command.Name) + " into " + path.toStdString());
    auto* action = form->findChild<QAction*>(QString::fromLatin1(command.Action));
    ASSERT_NE(action, nullptr);
    action->trigger();
  }

  // The one message the command gave: its start, the path, and a reason in Russian; the reason.
  QString FailureReason(const FileCommand& command, const QString& path) {
    EXPECT_EQ(boxes.Shown.size(), 1u);
    if (boxes.Shown.empty()) {
      return {};
    }
    const QString text = boxes.Shown.back().Text;
    const QString start =
        QString::fromUtf8(command.Failed) + QDir::toNativeSeparators(path) + "»: ";
    EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u'.')) << text.toStdString();
    const QString reason = text.mid(start.size());
    EXPECT_FALSE(HasLatinLetter(reason)) << "not in Russian: " << reason.toStdString();
    return reason.chopped(1);
  }

  QStringList Entries(const QString& where) const {
    return QDir(where).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir folder;
};

// A place given to a command: made in the test's folder; the reason the message must give.
struct Place {
  const char* Name;
  std::function<QString(const QString& folder, const char* extension)> Make;
  const char* Reason;
};

#ifndef _WIN32
// A character device node of the memory devices (major 1) in `folder`; /dev's own where the
// test may not make one (not root).
QString Device(const QString& folder, const char* name, unsigned minor) {
  const QString path = folder + "/" + name;
  if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
    return path;
  }
  return QStringLiteral("/dev/") + name;
}

#endif

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.Name;
}

// What a file system names too long: 255 bytes in UTF-8 on Linux, 255 UTF-16 units on Windows.
#ifdef _WIN32
const char* const TooLong = "имя файла длиннее 255 знаков";
const int TooLongLetters = 252;  // Cyrillic letters of one unit, and ".csv": 256 units
const int LongestLetters = 250;  // and "x.csv": 255 units
// Latin: under Wine a name lies on a Linux disk, whose 255 bytes hold 127 Cyrillic letters.
const char16_t LongestLetter = u'a';
#else
const char* const TooLong = "имя файла длиннее 255 байт";
const int TooLongLetters = 126;  // Cyrillic letters of two bytes, and ".csv": 256 bytes
const int LongestLetters = 125;  // and "x.csv": 255 bytes
const char16_t LongestLetter = u'ж';
#endif

const Place HostilePlaces[] = {
#ifdef _WIN32
    // The names Windows keeps for its devices, whatever the extension or folder.
    {"DeviceNameNul", [](const QString& folder, const char*) { return folder + "/NUL.csv"; },
     "это имя устройства, а не файла"},
    {"DeviceNameCom1", [](const QString& folder, const char*) { return folder + "/com1.png"; },
     "это имя устройства, а не файла"},
    // Windows holds no quote in a name.
    {"Quote",
     [](const QString& folder, const char* extension) {
       return folder + "/урок \"первый\"." + extension;
     },
     "недопустимое имя файла"},
#else
    // The devices of /dev/full and /dev/null, as nodes of the test's own: a command that wrongly
    // renamed a file over one replaces only the test's node, never the system's.
    {"DevFull", [](const QString& folder, const char*) { return Device(folder, "full", 7); },
     "это не обычный файл (канал, сокет или устройство)"},
    {"DevNull", [](const QString& folder, const char*) { return Device(folder, "null", 3); },
     "это не обычный файл (канал, сокет или устройство)"},
    {"PipeWithoutReader",
     [](const QString& folder, const char* extension) {
       const QString path = folder + "/урок." + extension;
       EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
       return path;
     },
     "это не обычный файл (канал, сокет или устройство)"},
#endif
    {"Folder",
     [](const QString& folder, const char* extension) {
       const QString path = folder + "/папка." + extension;
       EXPECT_TRUE(QDir().mkdir(path));
       return path;
     },
     "это папка, а не файл"},
    {"NameOf256",
     [](const QString& folder, const char*) {
       return folder + "/" + QString(TooLongLetters, u'ж') + ".csv";
     },
     TooLong},
    {"MissingFolder",
     [](const QString& folder, const char* extension) {
       return folder + "/нет такой/урок." + extension;
     },
     "нет такой папки"},
};

// What is at a path: nothing, a file, a folder, or something else (a pipe, a device).
QString Kind(const QString& path) {
  const QFileInfo info(path);
  return !info.exists() ? "nothing" : info.isDir() ? "folder" : info.isFile() ? "file" : "other";
}

class HostilePlace : public FileCommandTest,
                     public testing::WithParamInterface<std::tuple<FileCommand, Place>> {};

TEST_P(HostilePlace, IsRefusedWithAReasonInRussianAndNothingChanges) {
  const auto& [command, place] = GetParam();
  const QString path = place.Make(folder.path(), command.Extension);
  const QStringList before = Entries(folder.path());
  const QString was = Kind(path);

  Run(command, path);

  EXPECT_EQ(FailureReason(command, path), QString::fromUtf8(place.Reason));
  EXPECT_EQ(Entries(folder.path()), before) << "a file was added or taken away";
  EXPECT_EQ(Kind(path), was) << "it is no longer what it was";
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePlace,
                         testing::Combine(testing::ValuesIn(Commands),
                                          testing::ValuesIn(HostilePlaces)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "Into" +
                                  std::get<1>(info.param).Name;
                         });

// Names that are odd but fine are written as given: whole, and nothing else beside them.
struct OddName {
  const char* Name;
  const char* FileName;  // in the test's folder; %1 the extension
};
void PrintTo(const OddName& odd, std::ostream* out) {
  *out << odd.Name;
}
const OddName OddNames[] = {
    // The longest name: 255 bytes (Linux) or units (Windows), made below.
    {"NameOf255", nullptr},
#ifndef _WIN32
    {"Quote", "урок \"первый\".%1"},
#endif
    {"Apostrophe", "Урок 'первый'.%1"},
    {"LeadingDash", "-урок.%1"},
};

class OddNameTest : public FileCommandTest,
                    public testing::WithParamInterface<std::tuple<FileCommand, OddName>> {};

TEST_P(OddNameTest, IsWrittenWholeAtThatName) {
  const auto& [command, odd] = GetParam();
  const QString name =
      odd.FileName != nullptr
          ? QString::fromUtf8(odd.FileName).arg(command.Extension)
          : QString(LongestLetters, QChar(LongestLetter)) + "x." + command.Extension;
#ifdef _WIN32
  ASSERT_TRUE(odd.FileName != nullptr || name.size() == 255);
#else
  ASSERT_TRUE(odd.FileName != nullptr || QFile::encodeName(name).size() == 255);
#endif
  const QString path = folder.filePath(name);

  Run(command, path);

  EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown.back().Text.toStdString();
  EXPECT_EQ(Entries(folder.path()), QStringList{name});
  const QByteArray written = FileContent(path);
  // Each kind whole: the CSV's last line ends, the PNG's end chunk, the PDF's end mark.
  const QByteArray end = command.Extension == std::string("csv") ? QByteArray("\r\n")
                         : command.Extension == std::string("png")
                             ? QByteArray("IEND\xAE\x42\x60\x82")
                             : QByteArray("%%EOF\n");
  EXPECT_TRUE(written.endsWith(end)) << written.right(16).toHex().toStdString();
#ifndef _WIN32
  // As any new file: readable by others as the user's umask allows, not the temporary's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat made {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0666 & ~mask);
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, OddNameTest,
                         testing::Combine(testing::ValuesIn(Commands), testing::ValuesIn(OddNames)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "As" +
                                  std::get<1>(info.param).Name;
                         });

#ifndef _WIN32
// An old file replaced keeps its permissions, and a link to it stays a link to the new content.
TEST_F(FileCommandTest, AReplacedFileKeepsItsPermissionsAndItsLinks) {
  const QString old = folder.filePath("урок.csv");
  const QString link = folder.filePath("ссылка.csv");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
  }
  ASSERT_EQ(chmod(QFile::encodeName(old).constData(), 0604), 0);
  ASSERT_TRUE(QFile::link(old, link));

  Run(Commands[0], link);

  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
  EXPECT_TRUE(FileContent(old).endsWith("\r\n")) << "the table is not in the file linked to";
  struct stat now {};
  ASSERT_EQ(stat(QFile::encodeName(old).constData(), &now), 0);
  EXPECT_EQ(now.st_mode & 0777, 0604u);
}
#endif

// A full disk and a read-only one, mounted by hostile_files.py in a mount namespace of the
// test's own (FLIGHT_FULL_DISK, FLIGHT_READ_ONLY_DISK: their folders); skipped elsewhere.
class SmallDisk : public FileCommandTest, public testing::WithParamInterface<FileCommand> {
 protected:
  static QString Folder(const char* variable) { return QString::fromLocal8Bit(qgetenv(variable)); }
};

// Fills the disk of `folder` to its last byte with a file of its own.
void FillDisk(const QString& folder) {
  QFile filler(folder + "/filler");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray block(1024, 'f');
  while (filler.write(block) == block.size()) {
  }
  while (filler.write("f", 1) == 1) {
  }
}

TEST_P(SmallDisk, AFullDiskKeepsTheOldFileByteForByteAndSaysSo) {
  const QString disk = Folder("FLIGHT_FULL_DISK");
  if (disk.isEmpty()) {
    GTEST_SKIP() << "needs a small disk of its own (run by hostile_files.py)";
  }
  const FileCommand& command = GetParam();
  const QString old = disk + "/хороший." + command.Extension;
  const QString fresh = disk + "/новый." + command.Extension;
  QFile::remove(disk + "/filler");
  QByteArray good(3000, '\0');
  for (int i = 0; i < good.size(); ++i) {
    good[i] = static_cast<char>(i * 7 + 1);
  }
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(good) == good.size());
  }
  FillDisk(disk);
  const QStringList before = Entries(disk);

  Run(command, old);
  EXPECT_EQ(FailureReason(command, old), "на диске нет места");
  EXPECT_EQ(FileContent(old), good) << "the old file was not kept byte for byte";
  EXPECT_EQ(Entries(disk), before) << "a temporary was left behind";

  boxes.Shown.clear();
  Run(command, fresh);
  EXPECT_EQ(FailureReason(command, fresh), "на диске нет места");
  EXPECT_EQ(Entries(disk), before) << "an empty or short new file was left";
  QFile::remove(old);
  QFile::remove(disk + "/filler");
}

TEST_P(SmallDisk, AReadOnlyDiskSaysSo) {
  const QString disk = Folder("FLIGHT_READ_ONLY_DISK");
  if (disk.isEmpty()) {
    GTEST_SKIP() << "needs a read-only disk of its own (run by hostile_files.py)";
  }
  const FileCommand& command = GetParam();
  const QString path = disk + "/урок." + command.Extension;
  Run(command, path);
#ifdef _WIN32
  // Wine tells a Windows program of a read-only Linux disk as a refused access.
  EXPECT_EQ(FailureReason(command, path), "нет доступа");
#else
  EXPECT_EQ(FailureReason(command, path), "диск доступен только для чтения");
#endif
  EXPECT_TRUE(Entries(disk).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, SmallDisk, testing::ValuesIn(Commands),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
