// Shows the program's message box on the display it is started on and stays until the box is
// closed, so that the desktop test can see where the window system put the box's frame.
#include <QString>

#include "platform/shell/Application.h"
#include "platform/shell/MessageBox.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  ShowMessageBox(QStringLiteral("Неправильный ввод данных"));
  return 0;
}
