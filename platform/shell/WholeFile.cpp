/*
 * Saves a file by replacing it whole: the bytes go to a temporary file in the target's folder, are
 * flushed to the disk, and only then is the temporary renamed over the target, so a failure before
 * the rename leaves the old content in place. Both platforms' WriteWholeFile first ask
 * RefusedPath, which judges the path without writing anything, and then carry the first failure in
 * a Step past the remaining stages to the clean-up. Results are Russian phrases for the user, and
 * an empty string means success. Windows errors pass through ErrnoOf, so that SystemReason words
 * the failures of both platforms.
 */
#include "platform/shell/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace {

constexpr int LongestName = 255;  // [bytes] on Linux, [UTF-16 units] on Windows

// A failed step: the errno value it left, or 0 where it succeeded.
struct Step {
  int Error = 0;
  // True means no failure, the reverse of the number's own truth value; `step && ...` therefore
  // runs a stage only if the earlier ones succeeded.
  explicit operator bool() const { return Error == 0; }
};

QString FolderOf(const QString& path) {
  // For a bare file name this is the current folder; the file itself need not exist.
  return QFileInfo(path).absolutePath();
}

#ifdef _WIN32

std::wstring Wide(const QString& path) {
  return QDir::toNativeSeparators(path).toStdWString();
}

// The errno kind of a Windows error, for the few a save can meet.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NOT_READY:
      return ENXIO;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      // Any code not listed is reported as an input/output error, and its number is lost.
      return EIO;
  }
}

// The names Windows keeps for its devices, with or without an extension.
bool DeviceName(const QString& path) {
  // Only the part before the first full stop counts: "con.tar.gz" gives "CON" and is refused.
  const QString base = QFileInfo(path).fileName().section(u'.', 0, 0).trimmed().toUpper();
  static const QStringList devices = {"CON", "PRN", "AUX", "NUL"};
  if (devices.contains(base)) {
    return true;
  }
  // COM1 to COM9 and LPT1 to LPT9 match; "COM0" fails the digit range and "COM10" the length.
  return base.size() == 4 && (base.startsWith(u"COM") || base.startsWith(u"LPT")) &&
         base[3] >= u'1' && base[3] <= u'9';
}

#endif

}  // namespace

bool NameTooLong(const QString& path) {
  const QString name = QFileInfo(path).fileName();
#ifdef _WIN32
  return name.size() > LongestName;
#else
  // The encoded bytes count here, not the letters: 128 Cyrillic letters take 256 bytes in UTF-8
  // and are refused, though Windows would count them as 128.
  return QFile::encodeName(name).size() > LongestName;
#endif
}

QString SystemReason(int error) {
  switch (error) {
    case ENOSPC:
      return QStringLiteral("на диске нет места");
#ifdef EDQUOT
    case EDQUOT:
      return QStringLiteral("исчерпана квота на диске");
#endif
    case EACCES:
    case EPERM:
      return QStringLiteral("нет доступа");
    case EROFS:
      return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
      return QStringLiteral("нет такой папки");
    case ENOTDIR:
      return QStringLiteral("часть пути — не папка");
    case EISDIR:
      return QStringLiteral("это папка, а не файл");
    case ENAMETOOLONG:
      return QStringLiteral("слишком длинное имя");
    case EEXIST:
      return QStringLiteral("файл уже существует");
    case EIO:
      return QStringLiteral("ошибка ввода-вывода");
    case EFBIG:
      return QStringLiteral("файл слишком велик");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("открыто слишком много файлов");
    case EBUSY:
      return QStringLiteral("файл занят другой программой");
    case EINVAL:
      return QStringLiteral("недопустимое имя файла");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("устройство недоступно");
#ifdef ELOOP
    case ELOOP:
      return QStringLiteral("слишком много ссылок в пути");
#endif
    default:
      return QStringLiteral("ошибка системы (код %1)").arg(error);
  }
}

QString RefusedPath(const QString& path) {
  if (path.isEmpty()) {
    return QStringLiteral("не указано имя файла");
  }
  if (NameTooLong(path)) {
#ifdef _WIN32
    return QStringLiteral("имя файла длиннее %1 знаков").arg(LongestName);
#else
    return QStringLiteral("имя файла длиннее %1 байт").arg(LongestName);
#endif
  }
#ifdef _WIN32
  if (DeviceName(path)) {
    return QStringLiteral("это имя устройства, а не файла");
  }
  const DWORD here = GetFileAttributesW(Wide(path).c_str());
  if (here != INVALID_FILE_ATTRIBUTES) {
    if ((here & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return SystemReason(EISDIR);
    }
    if ((here & FILE_ATTRIBUTE_DEVICE) != 0) {
      return QStringLiteral("это не обычный файл (канал или устройство)");
    }
    return {};
  }
  // Only "not found" may still mean a new file to be created, so the folder decides below. A
  // missing folder arrives as ENOENT too and is reported by that second query.
  const int error = ErrnoOf(GetLastError());
  if (error != ENOENT) {
    return SystemReason(error);
  }
  const DWORD folder = GetFileAttributesW(Wide(FolderOf(path)).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES) {
    return SystemReason(ErrnoOf(GetLastError()));
  }
  if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return SystemReason(ENOTDIR);
  }
#else
  // stat() follows a link to what it names, and asks the file system only: nothing is opened.
  struct stat here {};
  if (stat(QFile::encodeName(path).constData(), &here) == 0) {
    if (S_ISDIR(here.st_mode)) {
      return SystemReason(EISDIR);
    }
    if (!S_ISREG(here.st_mode)) {
      return QStringLiteral("это не обычный файл (канал, сокет или устройство)");
    }
    return {};
  }
  // Kept at once, since later calls may overwrite errno.
  const int error = errno;
  if (error != ENOENT) {
    return SystemReason(error);
  }
  struct stat folder {};
  if (stat(QFile::encodeName(FolderOf(path)).constData(), &folder) != 0) {
    return SystemReason(errno);
  }
  if (!S_ISDIR(folder.st_mode)) {
    return SystemReason(ENOTDIR);
  }
#endif
  return {};
}

#ifdef _WIN32

QString WriteWholeFile(const QString& path, const QByteArray& content) {
  const QString refused = RefusedPath(path);
  if (!refused.isEmpty()) {
    return refused;
  }
  const QString folder = FolderOf(path);
  // A temporary of a name of our own beside the target, made anew (never an existing file).
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Only a name already taken leads to another try; any other error ends the save. The number is
  // padded to eight hexadecimal digits, so 0x1a2b gives ".flight-00001a2b.tmp".
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    const QString name = QStringLiteral(".flight-%1.tmp")
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    temporary = Wide(QDir(folder).filePath(name));
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return SystemReason(ErrnoOf(GetLastError()));
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    return SystemReason(EEXIST);
  }
  Step step;
  const char* data = content.constData();
  qsizetype left = content.size();
  while (step && left > 0) {
    // WriteFile takes a 32-bit count, so the content goes in pieces of at most 1 MiB: 2.5 MiB
    // becomes 1, 1 and 0.5. Empty content skips the loop and leaves an empty file.
    const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) {
      step.Error = ErrnoOf(GetLastError());
    } else if (written == 0) {
      // Success with nothing written would repeat the loop forever, so it counts as a full disk.
      step.Error = ENOSPC;
    } else {
      data += written;
      left -= written;
    }
  }
  // The data on the disk, or why not.
  if (step && !FlushFileBuffers(file)) {
    step.Error = ErrnoOf(GetLastError());
  }
  // Closed even after a failure, and before the move or the deletion, because the handle was
  // opened without sharing. The test of `step` comes second, so that an earlier error is not
  // overwritten.
  if (!CloseHandle(file) && step) {
    step.Error = ErrnoOf(GetLastError());
  }
  if (step && !MoveFileExW(temporary.c_str(), Wide(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    step.Error = ErrnoOf(GetLastError());
  }
  if (!step) {
    DeleteFileW(temporary.c_str());
    return SystemReason(step.Error);
  }
  return {};
}

#else

QString WriteWholeFile(const QString& path, const QByteArray& content) {
  const QString refused = RefusedPath(path);
  if (!refused.isEmpty()) {
    return refused;
  }
  // An existing file is replaced where it really lies (a link keeps pointing at it), and keeps
  // its permissions; a new one gets those of any new file.
  QByteArray target = QFile::encodeName(path);
  mode_t mode = 0;
  struct stat old {};
  if (stat(target.constData(), &old) == 0) {
    char real[PATH_MAX];
    // With a link in /a to /b/file the target becomes /b/file, and the temporary is then made in
    // /b, so the rename stays within one folder.
    if (realpath(target.constData(), real) != nullptr) {
      target = real;
    }
    // Drops the file-type bits and keeps the permissions: 0100644 becomes 0644.
    mode = old.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  QByteArray temporary = QFile::encodeName(FolderOf(QFile::decodeName(target))) + "/.flight-XXXXXX";
  // Replaces the X's in the buffer itself, so `temporary` holds the real name for the later rename
  // or unlink.
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    return SystemReason(errno);
  }
  Step step;
  // mkostemp creates the file for its owner alone; without this step the saved file would keep
  // those narrow permissions.
  if (fchmod(fd, mode) != 0) {
    step.Error = errno;
  }
  const char* data = content.constData();
  qsizetype left = content.size();
  while (step && left > 0) {
    const ssize_t written = write(fd, data, static_cast<std::size_t>(left));
    if (written < 0) {
      // An interrupted write changes neither `data` nor `left`, so the loop simply tries the same
      // bytes again.
      if (errno != EINTR) {
        step.Error = errno;
      }
    } else if (written == 0) {
      step.Error = ENOSPC;
    } else {
      data += written;
      left -= written;
    }
  }
  // The data on the disk, or why not: a file system that reserves space late says so here.
  if (step && fsync(fd) != 0) {
    step.Error = errno;
  }
  if (close(fd) != 0 && step) {
    step.Error = errno;
  }
  // Comes after the flush and the close, so that an error reported late by either still leaves the
  // old file untouched.
  if (step && rename(temporary.constData(), target.constData()) != 0) {
    step.Error = errno;
  }
  if (!step) {
    // The reason is already held in `step`, so the outcome of the removal cannot change what is
    // reported.
    unlink(temporary.constData());
    return SystemReason(step.Error);
  }
  return {};
}

#endif
