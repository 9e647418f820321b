// The gate of the window's commands: one command at a time, whatever the route. RunCommand runs
// a command so that no error ever leaves it for Qt's event loop: an error raised inside ends the
// command where it was raised and goes to the default error report, and whatever the command had
// done before stays. Afterwards the plot shows what the command drew.
//
// While a command runs (its trace, a message box or the error report it opened), CommandRunning
// is true and every route into the window asks it: RunCommand drops a second command (a click
// that a timer or a screen reader delivers in the middle), the trace drops mouse, keyboard, wheel
// and touch input (AnimationKeeper), modality keeps them from the window behind a box, and the
// screen-reader interfaces refuse every change (AccessibleGate). Nothing is queued for later.
#pragma once

#include <functional>

class ImageControl;

bool CommandRunning();
void RunCommand(ImageControl& plot, const std::function<void()>& command);
