// How the desktop knows the program: its icon, from the program's own copy of the menu entry's
// icon at its PNG sizes (so that it shows before and without installation), and the menu entry's id
// as the application's desktop file name, which taskbars and Wayland compositors link the window
// by. The window class is the program's name, Project1, as the menu entry's StartupWMClass says.
#pragma once

#include <QIcon>

// The program's icon at the sizes desktops ask for, 16 … 256 px.
QIcon ProgramIcon();
// Gives the application its icon and desktop file name; call once the application exists.
void MakeKnownToTheDesktop();
