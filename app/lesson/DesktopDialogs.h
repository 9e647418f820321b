// The desktop's two questions to the user, asked in Qt's real dialogs so that they write nothing
// behind the user's back (no settings file, no registry key) and open nothing that could block
// (a pipe, a device): where to save a file, and how to print.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The file to write, or an empty name where the user cancelled: the file dialog, over `window`,
// opened at `path` (a folder and the suggested name), offering `filter`. On Windows it is the
// system's own save dialog, as Qt's makes its registry key as soon as it is made. A typed name that
// cannot be taken as typed (a quote, which the dialog would read as a list of names; a name
// longer than the file system holds; a pipe, a device or a folder) is refused with a message,
// and the dialog stays open for another.
QString AskSaveFileName(QWidget* window, const QString& title, const QString& path,
                        const QString& filter);

// Sets up the printer, or returns false where the user cancelled: the print dialog. Where it
// prints into a file, the file's name is checked before the dialog may close (and before Qt's
// own check opens it), and its «…» button asks through the dialog above.
bool AskPrinterSetup(QWidget* window, QPrinter& printer);

// Why a typed file name cannot be taken, in Russian (a phrase after a colon), or an empty text.
// `typed` is the text as typed, `path` the file it names.
QString RefusedTypedName(const QString& typed, const QString& path);
