// The help text that the memo over the plot shows: how the program works and how to use it.
#pragma once

#include <QString>

QString HelpText();
