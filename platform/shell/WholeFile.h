// Files written whole or not at all, and the reasons why not in the user's words (Russian).
//
// A file is written into a temporary beside it, every write and the flush to the disk checked,
// and only then renamed over the target; on any failure the temporary goes and the old file
// (if any) stays byte for byte. Nothing is ever opened that could block or is not a file: a
// path is refused before it is opened unless it names a regular file or a new name in an
// existing folder (never a pipe, a device, a folder), and a name longer than the file system
// holds is refused as such.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` as the file `path`. Returns why it could not be, in Russian, as one phrase
// that can follow a colon (e.g. «на диске нет места»); an empty text where the file is written.
QString WriteWholeFile(const QString& path, const QByteArray& content);

// Why `path` may not be written, in Russian, or an empty text where it may (a regular file, or a
// new name in a folder that exists). Opens nothing: a pipe or a device is never waited on.
QString RefusedPath(const QString& path);

// The system's reason for a failed call (an errno value) in Russian, as one phrase that can
// follow a colon.
QString SystemReason(int error);

// Whether the file's own name (the last part of the path) is longer than file systems hold:
// 255 bytes in UTF-8 on Linux, 255 UTF-16 units on Windows.
bool NameTooLong(const QString& path);
