// The 32-bit millisecond tick counter that paces the animation. An interface, so that tests can
// drive the animation with a counter of their own; the program uses SteadyTickCounter.
#pragma once

#include <cstdint>
#include <functional>

class TickCounter {
 public:
  virtual ~TickCounter() = default;
  // Milliseconds since an arbitrary start, wrapping around at 2^32.
  virtual std::uint32_t GetTickCount() = 0;
};

// A counter that moves on by Step at every reading, so that nothing has to wait for it: for the
// screenshot tool and the tests, which drive the animation by readings rather than time. The
// first reading gives Now + Step. OnRead, if set, is told the number of each reading (from 1)
// before the counter moves on, so that a test can act at a chosen point of an animation or change
// Step there.
class SteppingTickCounter : public TickCounter {
 public:
  explicit SteppingTickCounter(std::uint32_t step = 50, std::uint32_t now = 0)
      : Now(now), Step(step) {}
  std::uint32_t GetTickCount() override;

  std::uint32_t Now;   // [ms] the last reading given (or the start before the first)
  std::uint32_t Step;  // [ms]
  long Reads = 0;
  std::function<void(long)> OnRead;
};

// Reads a monotonic clock (std::chrono::steady_clock), so the counter never jumps with the wall
// clock.
class SteadyTickCounter : public TickCounter {
 public:
  std::uint32_t GetTickCount() override;
};
