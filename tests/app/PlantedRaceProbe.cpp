// A race planted in the plot's tracing, for the ThreadSanitizer build only: the check that the
// project's suppressions hide nothing of our own. Every tracing thread asks whether the processor
// has the truncating store before each run it traces; the link puts the function below in front
// of that call (--wrap), and there the window's thread writes a counter that the other tracing
// threads read, with nothing ordering the two. Calculate on the real window, pressed as the
// user presses it (through Qt's event and signal dispatch), eight times with the worst-case
// flight, traces flights enough to be shared out among threads (each such flight, traced by
// proven skips, is one piece of work); ThreadSanitizer must report the race and end the run. The
// test around it (tests/app/CMakeLists.txt) passes only when the report names this function. Needs
// at least two processors, since the tracing starts no more threads than can run at once.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/WindowFixture.h"

namespace {

std::thread::id windowThread;  // written before any tracing thread starts
int planted = 0;               // the raced counter

}  // namespace

// The linker's names for HasTruncatingStore() (plot/FlightSamples.h) and for the function put
// in front of it.
extern "C" bool __real__Z18HasTruncatingStorev();

extern "C" bool __wrap__Z18HasTruncatingStorev() {
  if (std::this_thread::get_id() == windowThread) {
    planted = planted + 1;
  } else {
    static_cast<void>(*static_cast<volatile int*>(&planted));
  }
  return __real__Z18HasTruncatingStorev();
}

TEST_F(WindowTest, PlantedRaceInTheTracingIsReached) {
  windowThread = std::this_thread::get_id();
  // Eight flights of about 161,000 samples on some 1,500 pixels each: more than one thread's
  // worth. Each of its own speed, since a later flight of the same speed and angle covers an
  // earlier one, which is then not traced.
  for (int i = 0; i < 8; ++i) {
    Calculate(QString::number(7899 - i), "89.9");
  }
  EXPECT_GT(planted, 0) << "the tracing never asked for the truncating store";
}
