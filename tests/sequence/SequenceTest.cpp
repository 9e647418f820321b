// Random command sequences on the real main window, one test per seed. A failure names the seed
// and the shortest step list that still shows it, found by delta debugging; replay a seed with
// SEQUENCE_SEED=<seed> (and SEQUENCE_STEPS=<steps>). The build sets how many seeds run
// (SEQUENCE_SEED_COUNT: fewer under an emulator).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SequenceRunner.h"
#include "Shrink.h"
#include "StepMaker.h"

namespace {

int EnvironmentNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : otherwise;
}

int StepCount() {
  return EnvironmentNumber("SEQUENCE_STEPS", 2000);
}

std::vector<int> Seeds() {
  if (const int seed = EnvironmentNumber("SEQUENCE_SEED", 0); seed > 0) {
    return {seed};
  }
  std::vector<int> seeds;
  for (int seed = 1; seed <= SEQUENCE_SEED_COUNT; ++seed) {
    seeds.push_back(seed);
  }
  return seeds;
}

std::string StepList(const std::vector<Step>& steps) {
  std::ostringstream out;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    out << "  " << i + 1 << ". " << Describe(steps[i]) << "\n";
  }
  return out.str();
}

std::string Report(int seed, int stepCount, const Sequence& sequence, const Failure& failure,
                   const Shrunk& shrunk) {
  std::ostringstream out;
  out << "seed " << seed << " (separator \"" << static_cast<char>(sequence.Separator) << "\", "
      << sequence.Steps.size() << " steps): after step " << failure.Step + 1 << ", check \""
      << failure.Check << "\": " << failure.Detail << "\n"
      << (shrunk.Complete ? "shortest" : "shortened (replays ran out before the end)")
      << " step list that shows it (" << shrunk.Shortest.Steps.size() << " steps, found in "
      << shrunk.Runs << " replays), on a fresh window with CheckBox1 unticked:\n"
      << StepList(shrunk.Shortest.Steps) << "then check \"" << shrunk.Failed.Check
      << "\": " << shrunk.Failed.Detail << "\n"
      << "replay: SEQUENCE_SEED=" << seed << " SEQUENCE_STEPS=" << stepCount
      << " sequence_tests --gtest_filter='Seeds/*'";
  return out.str();
}

class RandomCommands : public testing::TestWithParam<int> {};

TEST_P(RandomCommands, KeepEveryRuleOfTheWindow) {
  const int seed = GetParam();
  const int steps = StepCount();
  const Sequence sequence = MakeSequence(static_cast<std::uint64_t>(seed), steps);
  const RunResult result = RunSequence(sequence);
  if (result.Failed) {
    const Shrunk shrunk = Shrink(sequence, *result.Failed);
    FAIL() << Report(seed, steps, sequence, *result.Failed, shrunk);
  }

  // The sequence went where it is meant to go: past a full history, through Clear, every
  // message and both faults, browsing and a few animated flights, screen-reader presses between
  // commands, during traces and while boxes are shown, and Esc during a trace; the lesson's
  // commands between commands, and their keys during traces and while boxes are shown.
  const Coverage& c = result.Covered;
  RecordProperty("most_flights", c.MostFlights);
  RecordProperty("flights", c.Calculated);
  std::ostringstream seen;
  seen << "flights " << c.Calculated << " (most " << c.MostFlights << ", animated " << c.Animated
       << "), full " << c.HistoryFull << ", clears " << c.Clears << " (grid on "
       << c.ClearedWithGridOn << "), messages " << c.OutOfRange << "/" << c.TooFast << "/"
       << c.NotANumber << ", faults " << c.DivisionByZero << "/" << c.Overflow << ", browsed "
       << c.Browsed << " (refused " << c.RefusedPrevious << "), markup with no flight "
       << c.MarkupWithNoFlight << ", accessibility presses " << c.AccessiblePresses
       << " (during a trace " << c.PressedDuringTrace << ", while a box is shown "
       << c.PressedWhileBoxShown << "), Esc during a trace " << c.EscDuringTrace
       << ", lesson commands " << c.LessonOutputs << " (boxes " << c.LessonBoxes
       << "), lesson keys during a trace " << c.KeysDuringTrace << ", while a box is shown "
       << c.KeysWhileBoxShown;
  std::cout << "[ coverage ] seed " << seed << ": " << seen.str() << "\n";
  if (steps >= 2000) {
    EXPECT_EQ(c.MostFlights, 101) << seen.str();
    EXPECT_GT(c.HistoryFull, 0) << seen.str();
    EXPECT_GT(c.Clears, 0) << seen.str();
    EXPECT_GT(c.OutOfRange, 0) << seen.str();
    EXPECT_GT(c.TooFast, 0) << seen.str();
    EXPECT_GT(c.NotANumber, 0) << seen.str();
    EXPECT_GT(c.DivisionByZero, 0) << seen.str();
    EXPECT_GT(c.Overflow, 0) << seen.str();
    EXPECT_GT(c.Browsed, 0) << seen.str();
    EXPECT_GT(c.Animated, 0) << seen.str();
    EXPECT_GT(c.AccessiblePresses, 0) << seen.str();
    EXPECT_GT(c.PressedWhileBoxShown, 0) << seen.str();
    EXPECT_GT(c.PressedDuringTrace, 0) << seen.str();
    EXPECT_GT(c.EscDuringTrace, 0) << seen.str();
    EXPECT_GT(c.LessonOutputs, 0) << seen.str();
    EXPECT_GT(c.LessonBoxes, 0) << seen.str();
    EXPECT_GT(c.KeysDuringTrace, 0) << seen.str();
    EXPECT_GT(c.KeysWhileBoxShown, 0) << seen.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

// The shrinking itself, on a slip planted in the expectation: it believes that Clear leaves
// Button3 enabled. Two stored flights enable Button3 and Clear then disables it, so three steps
// are the shortest list, whatever the seed's sequence did before its first such Clear.
TEST(Shrinking, FindsTheShortestStepListOfAPlantedSlip) {
  const Sequence sequence = MakeSequence(3, 1500);
  const RunResult result = RunSequence(sequence, PlantedSlip::ClearKeepsPrevious);
  ASSERT_TRUE(result.Failed.has_value());
  ASSERT_EQ(result.Failed->Check, "buttons");
  const Shrunk shrunk = Shrink(sequence, *result.Failed, PlantedSlip::ClearKeepsPrevious);
  EXPECT_EQ(shrunk.Failed.Check, "buttons");
  ASSERT_EQ(shrunk.Shortest.Steps.size(), 3u) << StepList(shrunk.Shortest.Steps);
  const Step& last = shrunk.Shortest.Steps.back();
  EXPECT_EQ(last.Button, 2) << Describe(last);
  EXPECT_TRUE(last.Kind == Action::Click || last.Kind == Action::TickedClick) << Describe(last);
  // And the shortest list replays to the same failure.
  const RunResult replayed = RunSequence(shrunk.Shortest, PlantedSlip::ClearKeepsPrevious);
  ASSERT_TRUE(replayed.Failed.has_value());
  EXPECT_EQ(replayed.Failed->Step, 2);
}

// The same seed makes the same sequence.
TEST(Making, IsReproducibleFromTheSeed) {
  const Sequence first = MakeSequence(11, 300);
  const Sequence second = MakeSequence(11, 300);
  ASSERT_EQ(first.Steps.size(), second.Steps.size());
  for (std::size_t i = 0; i < first.Steps.size(); ++i) {
    EXPECT_EQ(Describe(first.Steps[i]), Describe(second.Steps[i])) << "step " << i + 1;
  }
}

}  // namespace
