/*
 * Hands callers the installed output or, without one, the program's own, chosen afresh at each
 * call.
 */
#include "app/lesson/LessonOutput.h"

namespace {

// Not owned, so whoever installs an output must install nullptr before destroying it.
LessonOutput* Installed = nullptr;

}  // namespace

LessonOutput& CurrentLessonOutput() {
  return Installed != nullptr ? *Installed : ProgramLessonOutput();
}

void UseLessonOutput(LessonOutput* output) {
  Installed = output;
}

#ifndef FLIGHT_DESKTOP_OUTPUT
namespace {

// Nothing leaves, and nothing claims to have.
class NoOutput : public LessonOutput {
 public:
  void CopyText(const QString&) override {}
  void CopyImage(const QImage&) override {}
  bool SaveFile(QWidget*, const QString&, const QString&, const QByteArray&) override {
    return false;
  }
  bool Print(QWidget*, const LessonPage&) override { return false; }
};

}  // namespace

// Compiled only without FLIGHT_DESKTOP_OUTPUT: DesktopLessonOutput.cpp defines the same function,
// and both together would not link.
LessonOutput& ProgramLessonOutput() {
  static NoOutput none;
  return none;
}
#endif
