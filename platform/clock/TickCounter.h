// The 32-bit millisecond tick counter that paces the animation. An interface, so that tests can
// drive the animation with a counter of their own; the program uses SteadyTickCounter.
#pragma once

#include <cstdint>

class TickCounter {
 public:
  virtual ~TickCounter() = default;
  // Milliseconds since an arbitrary start, wrapping around at 2^32.
  virtual std::uint32_t GetTickCount() = 0;
};

// Reads a monotonic clock (std::chrono::steady_clock), so the counter never jumps with the wall
// clock.
class SteadyTickCounter : public TickCounter {
 public:
  std::uint32_t GetTickCount() override;
};
