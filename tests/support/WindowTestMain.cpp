// Runs window tests inside the program's own application object, on the offscreen platform
// unless another one is asked for.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/shell/Application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  testing::InitGoogleTest(&argc, argv);
  Application application(argc, argv);
  return RUN_ALL_TESTS();
}
