#include "app/LessonOutput.h"

#ifdef FLIGHT_DESKTOP_OUTPUT
#include "app/DesktopLessonOutput.h"
#endif

namespace {

LessonOutput* Installed = nullptr;

#ifndef FLIGHT_DESKTOP_OUTPUT
// Where the program has no output of its own (the browser, until its start installs the
// browser's): nothing leaves, and nothing claims to have.
class NoOutput : public LessonOutput {
 public:
  void CopyText(const QString&) override {}
  void CopyImage(const QImage&) override {}
  bool SaveFile(QWidget*, const QString&, const QString&, const QByteArray&) override {
    return false;
  }
  bool Print(QWidget*, const QImage&, const QStringList&, const QString&) override { return false; }
};
#endif

}  // namespace

LessonOutput& CurrentLessonOutput() {
  if (Installed != nullptr) {
    return *Installed;
  }
#ifdef FLIGHT_DESKTOP_OUTPUT
  return DesktopOutput();
#else
  static NoOutput none;
  return none;
#endif
}

void UseLessonOutput(LessonOutput* output) {
  Installed = output;
}
