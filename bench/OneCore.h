// Keeps the calling thread on one processor while it lives, for the one-core figures: the
// processor it runs on when it is created. The thread's own affinity is restored afterwards.
// Linux only, as the benchmarks are; in WebAssembly (under node) the program has one thread and
// no say over processors, so there is nothing to pin.
#pragma once

#ifdef __EMSCRIPTEN__

class PinnedToOneCore {
 public:
  PinnedToOneCore() = default;
  PinnedToOneCore(const PinnedToOneCore&) = delete;
  PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

  bool Pinned() const { return true; }
};

#else

#include <sched.h>

class PinnedToOneCore {
 public:
  PinnedToOneCore() {
    sched_getaffinity(0, sizeof(saved_), &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(cpu >= 0 ? cpu : 0, &one);
    pinned_ = sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~PinnedToOneCore() { sched_setaffinity(0, sizeof(saved_), &saved_); }
  PinnedToOneCore(const PinnedToOneCore&) = delete;
  PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

  bool Pinned() const { return pinned_; }

 private:
  cpu_set_t saved_;
  bool pinned_ = false;
};

#endif
