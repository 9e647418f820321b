#include "Shrink.h"

#include <algorithm>
#include <chrono>

namespace {

class Shrinker {
 public:
  Shrinker(const Sequence& failing, const Failure& failure, PlantedSlip slip)
      : separator_(failing.Separator), check_(failure.Check), slip_(slip) {
    best_.Shortest = failing;
    best_.Failed = failure;
    // The steps after the failing one play no part in it.
    best_.Shortest.Steps.resize(static_cast<std::size_t>(failure.Step + 1));
  }

  Shrunk Run() {
    // ddmin: try leaving out each of n chunks; on success keep the rest and coarsen, otherwise
    // refine, until the chunks are single steps.
    std::size_t chunks = 2;
    while (best_.Shortest.Steps.size() >= 2 && best_.Runs < MaxRuns &&
           std::chrono::steady_clock::now() < deadline_) {
      const std::vector<Step>& steps = best_.Shortest.Steps;
      const std::size_t size = steps.size();
      chunks = std::min(chunks, size);
      bool reduced = false;
      for (std::size_t c = 0; c < chunks && !reduced; ++c) {
        const std::size_t from = size * c / chunks;
        const std::size_t to = size * (c + 1) / chunks;
        std::vector<Step> rest(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
        rest.insert(rest.end(), steps.begin() + static_cast<std::ptrdiff_t>(to), steps.end());
        reduced = Keep(std::move(rest));
      }
      if (reduced) {
        chunks = std::max<std::size_t>(chunks - 1, 2);
      } else if (chunks >= size) {
        break;
      } else {
        chunks = std::min(size, chunks * 2);
      }
    }
    best_.Complete = best_.Shortest.Steps.size() < 2 ||
                     (best_.Runs < MaxRuns && std::chrono::steady_clock::now() < deadline_);
    return best_;
  }

 private:
  // A bound on the replays, so that a failure is reported in reasonable time even when each
  // replay is long; the list found by then is reported as not fully shrunk.
  static constexpr int MaxRuns = 4000;
  const std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + std::chrono::minutes(4);

  // Replays the steps; keeps them (cut after the failing step) when they fail the same check.
  bool Keep(std::vector<Step> steps) {
    ++best_.Runs;
    Sequence candidate{separator_, std::move(steps)};
    const RunResult result = RunSequence(candidate, slip_);
    if (!result.Failed || result.Failed->Check != check_) {
      return false;
    }
    candidate.Steps.resize(static_cast<std::size_t>(result.Failed->Step + 1));
    best_.Shortest = std::move(candidate);
    best_.Failed = *result.Failed;
    return true;
  }

  char16_t separator_;
  std::string check_;
  PlantedSlip slip_;
  Shrunk best_;
};

}  // namespace

Shrunk Shrink(const Sequence& failing, const Failure& failure, PlantedSlip slip) {
  return Shrinker(failing, failure, slip).Run();
}
