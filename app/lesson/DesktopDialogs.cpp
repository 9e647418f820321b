#include "app/lesson/DesktopDialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <vector>
#endif

#include "platform/shell/MessageBox.h"
#include "platform/shell/WholeFile.h"

namespace {

// The file dialog, which checks a typed name before it takes it.
class CheckingFileDialog : public QFileDialog {
 public:
  CheckingFileDialog() : QFileDialog(nullptr) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowModality(Qt::ApplicationModal);
  }

  // Gives up its window between questions (a hidden window would stay among the program's
  // windows for screen readers); the next question makes it anew.
  void ReleaseWindow() { destroy(); }

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    const QString path = files.value(0);
    // A folder typed or chosen is the dialog's own to open.
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
      QFileDialog::accept();
      return;
    }
    const auto* typedName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = typedName != nullptr ? typedName->text() : QFileInfo(path).fileName();
    const QString refused = RefusedTypedName(typed, path);
    if (!refused.isEmpty()) {
      // The name as typed where the dialog's reading of it (quotes as a list) is not it.
      const QString named = path.isEmpty() || typed.contains(u'"') ? typed : path;
      ShowMessageBox(QStringLiteral("Нельзя сохранить файл «%1»: %2.")
                         .arg(QDir::toNativeSeparators(named), refused));
      return;
    }
    QFileDialog::accept();
  }
};

// Qt's file dialog writes its state (the folders visited, the last one, its view) into the
// user's settings, a file on Linux and the registry on Windows, when it is destroyed, and only
// then. So the program has one, made at the first question and kept for the whole run, never
// destroyed: nothing is written, and the folder history lasts as long as the program.
CheckingFileDialog& KeptFileDialog() {
  static CheckingFileDialog* const dialog = new CheckingFileDialog();
  return *dialog;
}

QString AskThroughKeptDialog(QWidget* over, const QString& title, const QString& path,
                             const QString& filter) {
  CheckingFileDialog& dialog = KeptFileDialog();
  dialog.setWindowTitle(title);
  dialog.setNameFilter(filter);
  const QFileInfo start(path);
  dialog.setDirectory(start.absolutePath());
  dialog.selectFile(start.fileName());
  // Over the asking window for the window manager, though not its child (which it would
  // destroy).
  dialog.winId();
  if (over != nullptr && dialog.windowHandle() != nullptr) {
    dialog.windowHandle()->setTransientParent(over->window()->windowHandle());
  }
  const bool accepted = dialog.exec() == QDialog::Accepted;
  const QString chosen = accepted ? dialog.selectedFiles().value(0) : QString();
  dialog.ReleaseWindow();
  return chosen;
}

}  // namespace

QString RefusedTypedName(const QString& typed, const QString& path) {
  if (typed.contains(u'"')) {
    return QStringLiteral("в имени не может быть кавычки (\")");
  }
  return RefusedPath(path);
}

#ifdef Q_OS_WIN

namespace {

// The system's own save dialog: Qt's file dialog, native or not, makes the registry key of its
// settings (HKCU\Software\QtProject) as soon as it is made, to read them. A typed name that
// cannot be written is refused with a message, and the dialog asked again.
QString AskInSystemDialog(QWidget* window, const QString& title, const QString& path,
                          const QString& filter) {
  // "Name (*.ext)" as the dialog's pairs of a name and a pattern, ended by an empty one.
  const QString pattern = filter.section(u'(', 1).section(u')', 0, 0).trimmed();
  std::wstring filters = filter.toStdWString();
  filters.push_back(L'\0');
  filters += pattern.toStdWString();
  filters.push_back(L'\0');
  filters.push_back(L'\0');
  const std::wstring extension = pattern.section(u'.', -1).toStdWString();
  const std::wstring caption = title.toStdWString();
  const std::wstring folder =
      QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toStdWString();
  QString start = QFileInfo(path).fileName();
  for (;;) {
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring typed = start.toStdWString();
    std::copy(typed.begin(), typed.end(), name.begin());
    OPENFILENAMEW question{};
    question.lStructSize = sizeof(question);
    question.hwndOwner =
        window != nullptr ? reinterpret_cast<HWND>(window->window()->winId()) : nullptr;
    question.lpstrFilter = filters.c_str();
    question.lpstrFile = name.data();
    question.nMaxFile = static_cast<DWORD>(name.size());
    question.lpstrInitialDir = folder.c_str();
    question.lpstrTitle = caption.c_str();
    question.lpstrDefExt = extension.c_str();
    question.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                     OFN_DONTADDTORECENT | OFN_NOTESTFILECREATE | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&question)) {
      return {};
    }
    const QString chosen = QDir::fromNativeSeparators(QString::fromWCharArray(name.data()));
    const QString refused = RefusedTypedName(QFileInfo(chosen).fileName(), chosen);
    if (refused.isEmpty()) {
      return chosen;
    }
    ShowMessageBox(QStringLiteral("Нельзя сохранить файл «%1»: %2.")
                       .arg(QDir::toNativeSeparators(chosen), refused));
    start = QFileInfo(chosen).fileName();
  }
}

}  // namespace

QString AskSaveFileName(QWidget* window, const QString& title, const QString& path,
                        const QString& filter) {
  return AskInSystemDialog(window, title, path, filter);
}

#else

QString AskSaveFileName(QWidget* window, const QString& title, const QString& path,
                        const QString& filter) {
  return AskThroughKeptDialog(window, title, path, filter);
}

#endif

bool AskPrinterSetup(QWidget* window, QPrinter& printer) {
  QPrintDialog dialog(&printer, window);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  // Qt's own print dialog (where the system has none of its own): its file name field, its «…»
  // button and its buttons.
  auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  if (fileName != nullptr && browse != nullptr &&
      QObject::disconnect(browse, SIGNAL(clicked()), nullptr, nullptr)) {
    // Its own would ask in a file dialog made for the question, which writes its settings as it
    // is destroyed: the kept one asks instead.
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, fileName] {
      const QString chosen = AskThroughKeptDialog(&dialog, QStringLiteral("Печать в файл"),
                                                  fileName->text(), QStringLiteral("PDF (*.pdf)"));
      if (!chosen.isEmpty()) {
        fileName->setText(QDir::toNativeSeparators(chosen));
      }
    });
  }
  // Before it closes, Qt's dialog checks the file by opening it to append, which waits for ever
  // on a pipe with no reader: the name is checked here first, without opening anything, and
  // only a regular file or a new name goes on to Qt's check.
  if (fileName != nullptr && buttons != nullptr &&
      QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields()))) {
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, fileName] {
      if (fileName->isEnabled()) {
        const QString path = QDir::fromNativeSeparators(fileName->text());
        const QString refused = RefusedPath(path);
        if (!refused.isEmpty()) {
          ShowMessageBox(QStringLiteral("Нельзя напечатать в файл «%1»: %2.")
                             .arg(QDir::toNativeSeparators(path), refused));
          return;
        }
      }
      QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
  }
  return dialog.exec() == QDialog::Accepted;
}
