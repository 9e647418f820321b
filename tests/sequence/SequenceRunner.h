// Plays a command sequence on a fresh main window over an empty history, as a user would:
// typing into the fields, picking colours and clicking where the buttons lie in the window.
// Every message box and error report is answered through the presenter seam and noted, every
// result of the lesson's commands goes to a recording output instead of leaving, and the
// animation runs on a fast fake tick counter. After every step the window and the history are
// compared with the expectation of ExpectedWindow; the first difference ends the run.
#pragma once

#include <optional>
#include <string>

#include "ExpectedWindow.h"
#include "Steps.h"

struct Failure {
  int Step = -1;      // index of the step after which the check failed; −1: at the start
  std::string Check;  // which check: "invariants", "history", "buttons", "fields", …
  std::string Detail;
};

// What a run went through, to show that a sequence reached the cases it is meant to reach.
struct Coverage {
  int MostFlights = 0;
  int Clears = 0;
  int Calculated = 0;      // flights stored
  int Animated = 0;        // flights stored in motion
  int HistoryFull = 0;     // presses refused with a full history
  int OutOfRange = 0;      // message 1
  int TooFast = 0;         // message 2
  int NotANumber = 0;      // message 3
  int DivisionByZero = 0;  // error reports
  int Overflow = 0;
  int Browsed = 0;  // Previous, Next and the maximum commands that selected a flight
  int ClearedWithGridOn = 0;
  int RefusedPrevious = 0;       // Previous pressed with flight 0 selected: nothing happens
  int MarkupWithNoFlight = 0;    // a markup command pressed over an empty history
  int AccessiblePresses = 0;     // enabled buttons pressed through the accessibility interface
  int PressedDuringTrace = 0;    // traces with accessibility presses in their middle
  int PressedWhileBoxShown = 0;  // boxes with accessibility presses while they were shown
  int EscDuringTrace = 0;        // traces finished by Esc
  int LessonOutputs = 0;         // lesson commands that handed a result to the output
  int LessonBoxes = 0;           // lesson commands that showed a box
  int KeysDuringTrace = 0;       // traces with the lesson's keys pressed in their middle
  int KeysWhileBoxShown = 0;     // boxes with the lesson's keys pressed while they were shown
};

struct RunResult {
  std::optional<Failure> Failed;
  Coverage Covered;
};

RunResult RunSequence(const Sequence& sequence, PlantedSlip slip = PlantedSlip::None);
