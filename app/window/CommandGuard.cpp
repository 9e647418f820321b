#include "app/window/CommandGuard.h"

#include <QString>

#include <exception>
#include <optional>

#include "app/window/Controls.h"
#include "platform/shell/MessageBox.h"

namespace {

bool Running = false;

// Marks a command as running for as long as it lives, whatever way the command ends.
class RunningScope {
 public:
  RunningScope() { Running = true; }
  ~RunningScope() { Running = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace

bool CommandRunning() {
  return Running;
}

void RunCommand(ImageControl& plot, const std::function<void()>& command) {
  if (Running) {
    return;  // one command at a time: whatever asks for another one meanwhile is dropped
  }
  const RunningScope running;
  std::optional<QString> error;
  try {
    command();
  } catch (const std::exception& raised) {
    error = QString::fromUtf8(raised.what());
  } catch (...) {
    error = QStringLiteral("Unknown error");
  }
  plot.update();
  // A close request during an animation ends the program; no report is due then.
  const bool closing = plot.Animation.CutShort();
  plot.Animation.Finish();
  if (error && !closing) {
    ShowErrorReport(*error);  // still part of the command: the gate stays closed meanwhile
  }
}
