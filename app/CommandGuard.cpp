#include "app/CommandGuard.h"

#include <QString>

#include <exception>
#include <optional>

#include "app/Controls.h"
#include "platform/gui/MessageBox.h"

void RunCommand(ImageControl& plot, const std::function<void()>& command) {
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
    ShowErrorReport(*error);
  }
}
