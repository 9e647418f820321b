// The cost of one SinExt, CosExt and Pow10Ext call against the C library's sinl, cosl and powl,
// on the program's own arguments: angles in (0, π/2) as stored, and twice them. The program
// calls them a few times a flight (the flight time, the range, the height and the two
// per-second products of the trace), never a sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/numbers/Extended.h"
#include "platform/numbers/ExtendedMath.h"

namespace {

// 1024 angles, the same on every run; `factor` 2 gives the arguments of sin 2α.
std::vector<Extended> Angles(int factor) {
  std::mt19937_64 random(1024);
  std::uniform_real_distribution<double> uniform(0, 1.5707963267948966);
  std::vector<Extended> angles(1024);
  for (Extended& a : angles) {
    a = factor * Extended(uniform(random));
  }
  return angles;
}

template <Extended (*Function)(Extended)>
void Over(benchmark::State& state) {
  const std::vector<Extended> angles = Angles(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Function(angles[i++ % angles.size()]));
  }
}

Extended LibrarySin(Extended x) {
  return sinl(static_cast<long double>(x));
}
Extended LibraryCos(Extended x) {
  return cosl(static_cast<long double>(x));
}

void Pow10(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Pow10Ext(n));
  }
}

void LibraryPow10(benchmark::State& state) {
  const auto n = static_cast<long double>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(powl(10.0L, n));
  }
}

}  // namespace

BENCHMARK(Over<SinExt>)->Name("SinExt")->Arg(1)->Arg(2);
BENCHMARK(Over<LibrarySin>)->Name("sinl")->Arg(1)->Arg(2);
BENCHMARK(Over<CosExt>)->Name("CosExt")->Arg(1)->Arg(2);
BENCHMARK(Over<LibraryCos>)->Name("cosl")->Arg(1)->Arg(2);
// 10^3 for the shown values; 10^30 and 10^324 for scale labels with that many decimals.
BENCHMARK(Pow10)->Name("Pow10Ext")->Arg(3)->Arg(30)->Arg(324);
BENCHMARK(LibraryPow10)->Name("powl")->Arg(3)->Arg(30)->Arg(324);

BENCHMARK_MAIN();
