#include "app/lesson/LessonCommands.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

#include <memory>
#include <vector>

#include "app/lesson/LessonOutput.h"
#include "app/lesson/LessonPage.h"
#include "app/window/CommandGuard.h"
#include "app/window/Controls.h"
#include "app/window/PointReadout.h"
#include "model/FlightHistory.h"
#include "model/LessonTable.h"
#include "platform/numbers/NumberText.h"
#include "platform/shell/MessageBox.h"

namespace {

const QString EmptyTableText =
    QStringLiteral("Таблица полётов пуста: ещё не рассчитано ни одного полёта.");

// The plot as it shows: its surface, or, while it is empty, the window's background that shows
// through it, at the same size.
QImage PlotPicture(const ImageControl& plot) {
  const QImage& surface = plot.Picture.Surface();
  if (!surface.isNull()) {
    return surface;
  }
  QImage background(PlotImage::Width, PlotImage::Height, QImage::Format_RGB32);
  background.fill(plot.parentWidget()->palette().color(plot.parentWidget()->backgroundRole()));
  return background;
}

bool TableIsEmpty() {
  if (History.FlightCount == 0) {
    ShowMessageBox(EmptyTableText);
    return true;
  }
  return false;
}

QString TableText() {
  return QString::fromStdString(LessonTableTsv(History, DecimalSeparator));
}

void CopyTable(QWidget&, const ImageControl&) {
  if (!TableIsEmpty()) {
    CurrentLessonOutput().CopyText(TableText());
  }
}

void SaveTable(QWidget& window, const ImageControl&) {
  if (!TableIsEmpty()) {
    CurrentLessonOutput().SaveFile(
        &window, QStringLiteral("полёты.csv"), QStringLiteral("Таблица CSV (*.csv)"),
        QByteArray::fromStdString(LessonTableCsv(History, DecimalSeparator)));
  }
}

void CopyPlot(QWidget&, const ImageControl& plot) {
  CurrentLessonOutput().CopyImage(PlotPicture(plot));
}

void SavePlot(QWidget& window, const ImageControl& plot) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  PlotPicture(plot).save(&buffer, "PNG");
  CurrentLessonOutput().SaveFile(&window, QStringLiteral("график.png"),
                                 QStringLiteral("Изображение PNG (*.png)"), png);
}

// What the plot shows, for painting it again on the page: the layers of its last redraw, the
// bare axes, or nothing.
ShownPlot PlotAsShown(const ImageControl& plot) {
  if (ShownScale.Shown) {
    PlotLayers layers = ShownScale.Layers;
    layers.Animated = -1;  // a page shows the trace finished
    return {ShownPlot::Shows::Flights, layers};
  }
  return {plot.Picture.IsEmpty() ? ShownPlot::Shows::Nothing : ShownPlot::Shows::AxesOnly, {}};
}

void Print(QWidget& window, const ImageControl& plot) {
  if (!TableIsEmpty()) {
    CurrentLessonOutput().Print(
        &window, ComposeLessonPage(History, PlotAsShown(plot),
                                   QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                                   DecimalSeparator));
  }
}

void ShowCommands(QWidget& window, const ImageControl&);

struct Command {
  const char* Name;
  QString Text;
  QKeySequence Shortcut;
  void (*Run)(QWidget& window, const ImageControl& plot);
};

// Made at the first use, once the application exists.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"CopyTableAction", QStringLiteral("Копировать таблицу полётов"),
       QKeySequence(QStringLiteral("Ctrl+Shift+C")), CopyTable},
      {"SaveTableAction", QStringLiteral("Сохранить таблицу полётов…"),
       QKeySequence(QStringLiteral("Ctrl+Shift+S")), SaveTable},
      {"CopyPlotAction", QStringLiteral("Копировать график"),
       QKeySequence(QStringLiteral("Ctrl+Shift+G")), CopyPlot},
      {"SavePlotAction", QStringLiteral("Сохранить график…"),
       QKeySequence(QStringLiteral("Ctrl+S")), SavePlot},
      {"PrintAction", QStringLiteral("Печать…"), QKeySequence(QStringLiteral("Ctrl+P")), Print},
      {"CommandsHelpAction", QStringLiteral("Команды графика"), QKeySequence(), ShowCommands},
  };
  return commands;
}

// The box of the commands: each with its shortcut, how the menu is reached, and Esc.
void ShowCommands(QWidget&, const ImageControl&) {
  QString text = QStringLiteral(
      "Команды графика (меню по правой кнопке мыши на графике, по клавише Menu или Shift+F10; "
      "в поле ввода эти клавиши открывают меню поля):\n");
  for (const Command& command : Commands()) {
    if (!command.Shortcut.isEmpty()) {
      text += QStringLiteral("\n%1 — %2")
                  .arg(command.Text, command.Shortcut.toString(QKeySequence::NativeText));
    }
  }
  text += QStringLiteral("\n\nEsc — сразу дорисовать траекторию, которая рисуется в движении.");
  ShowMessageBox(text);
}

// The context menu: on a right-click over the plot (which, disabled, passes its mouse events
// on to the window), and on the Menu key and Shift+F10 in the active window. One rule for both
// keys on every platform: in a text field (the four fields and the help memo) they open the
// field's own menu (undo, cut, copy, paste, select all), anywhere else the lesson's. The keys
// are taken as the window's shortcuts, whatever the platform makes of them besides (X sends a
// context-menu request of its own for the Menu key; Windows, for a key that no shortcut takes,
// one for either key); those requests are dropped, and a field is handed one of ours. None
// opens while a command runs.
class LessonMenu : public QObject {
 public:
  LessonMenu(QWidget& window, ImageControl& plot) : QObject(&window), window_(window), plot_(plot) {
    // A window of its own, not a child of the window: the window keeps its controls alone.
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("LessonMenu"));
    menu_->setTitle(QStringLiteral("Команды графика"));
    for (const Command& command : Commands()) {
      auto* action = new QAction(command.Text, &window);
      action->setObjectName(QString::fromLatin1(command.Name));
      action->setShortcut(command.Shortcut);
      action->setShortcutContext(Qt::WindowShortcut);
      const auto run = command.Run;
      QObject::connect(action, &QAction::triggered, &window,
                       [this, run] { RunCommand(plot_, [this, run] { run(window_, plot_); }); });
      window.addAction(action);
      if (command.Shortcut.isEmpty()) {
        menu_->addSeparator();
      }
      menu_->addAction(action);
    }
    auto* opener = new QAction(&window);
    opener->setObjectName(QStringLiteral("LessonMenuKey"));
    opener->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    opener->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(opener, &QAction::triggered, this, [this] { MenuKey(); });
    window.addAction(opener);
    if (QCoreApplication* application = QCoreApplication::instance()) {
      application->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()) {
      return false;
    }
    auto* request = static_cast<QContextMenuEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (request->reason() != QContextMenuEvent::Mouse) {
      // The platform's own request from the keyboard: the key itself has been answered.
      return !handing_ && InWindow(widget);
    }
    if (watched != &window_ && watched != &plot_) {
      return false;
    }
    if (!plot_.rect().contains(plot_.mapFrom(widget, request->pos()))) {
      return false;
    }
    Open(request->globalPos());
    return true;
  }

 private:
  static bool IsTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
  }

  bool InWindow(const QWidget* widget) const {
    return widget == &window_ || window_.isAncestorOf(widget);
  }

  // The Menu key or Shift+F10 in the window: the focused text field's own menu, or the
  // lesson's.
  void MenuKey() {
    if (CommandRunning()) {
      return;
    }
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !IsTextField(focused) || !InWindow(focused)) {
      Open(plot_.mapToGlobal(QPoint(0, 0)));
      return;
    }
    const QRect cursor = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint at =
        focused->rect().contains(cursor.center()) ? cursor.center() : focused->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    handing_ = true;
    QCoreApplication::sendEvent(focused, &request);
    handing_ = false;
  }

  void Open(const QPoint& where) {
    if (CommandRunning() || menu_->isVisible()) {
      return;
    }
    menu_->popup(where);
  }

  QWidget& window_;
  ImageControl& plot_;
  std::unique_ptr<QMenu> menu_;
  bool handing_ = false;  // a keyboard request of our own is on its way to a field
};

}  // namespace

QList<QKeySequence> LessonShortcuts() {
  QList<QKeySequence> shortcuts;
  for (const Command& command : Commands()) {
    if (!command.Shortcut.isEmpty()) {
      shortcuts << command.Shortcut;
    }
  }
  return shortcuts;
}

void AttachLessonCommands(QWidget& window, ImageControl& plot) {
  new LessonMenu(window, plot);
}
