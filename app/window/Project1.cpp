// The program entry: the application object, the main window, the message loop.
#include "app/window/ProgramIdentity.h"
#include "app/window/body.h"
#include "platform/shell/Application.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  MakeKnownToTheDesktop();
  TForm1 form;
  form.show();
  return application.exec();
}
