// Where the main window opens: its outer frame, title bar included, at the layout's place and
// size wherever that fits the screen's available area; moved left and up just enough to be whole
// on screen where it does not; at the available area's top-left corner where even its size
// cannot fit. The client area is the outer size less the frame margins that the window system
// reports once the window is framed; where the window has no frame, it is the whole outer size.
#pragma once

class QRect;
class QWidget;

// The outer frame rectangle for the wanted one on a screen with the given available area.
QRect FittedOuterGeometry(const QRect& wanted, const QRect& available);
// Places the window by the wanted outer geometry, fitted to the available area of the screen
// that holds its top-left corner (the primary screen where none does).
void PlaceOuterGeometry(QWidget& window, const QRect& outer);
