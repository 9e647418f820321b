// Runs one command of the window so that no error ever leaves it for Qt's event loop: an error
// raised inside ends the command where it was raised and goes to the default error report, and
// whatever the command had done before stays. Afterwards the plot shows what the command drew.
#pragma once

#include <functional>

class ImageControl;

void RunCommand(ImageControl& plot, const std::function<void()>& command);
