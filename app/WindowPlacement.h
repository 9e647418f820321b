// Gives a top-level window its outer geometry, frame and title bar included. The client area is
// the outer size less the frame margins that the window system reports once the window is shown;
// where the window has no frame, the client area is the whole outer size.
#pragma once

class QRect;
class QWidget;

void PlaceOuterGeometry(QWidget& window, const QRect& outer);
