// The one way a test or a benchmark opens the main window: the program's start state (an empty
// history, the grid off, the help hidden, no scale shown), the given decimal separator, a new
// window over it with its animation on the given tick counter (none: the real clock), shown and
// exposed. Message boxes go to whatever presenter the caller has installed (RecordingPresenter).
// Header only, so that the benchmarks, which are built without the tests, use it too.
#pragma once

#include <QTest>

#include <memory>

#include "app/window/Controls.h"
#include "app/window/body.h"
#include "platform/clock/TickCounter.h"
#include "platform/numbers/NumberText.h"

// The window, or null where it never came up on the screen.
inline std::unique_ptr<TForm1> ShowFreshWindow(char16_t separator, TickCounter* ticks = nullptr) {
  ResetProgramState();
  DecimalSeparator = separator;
  auto form = std::make_unique<TForm1>();
  if (ticks != nullptr) {
    form->Image1->Animation.SetTickSource(ticks);
  }
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) {
    return nullptr;
  }
  return form;
}
