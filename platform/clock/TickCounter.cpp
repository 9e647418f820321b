#include "platform/clock/TickCounter.h"

#include <chrono>

std::uint32_t SteadyTickCounter::GetTickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return static_cast<std::uint32_t>(ms);  // modulo 2^32: the counter wraps around
}

std::uint32_t SteppingTickCounter::GetTickCount() {
  ++Reads;
  if (OnRead) {
    OnRead(Reads);
  }
  Now += Step;  // modulo 2^32, as the real counter wraps
  return Now;
}
