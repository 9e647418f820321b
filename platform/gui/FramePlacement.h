// Places a top-level window by its outer frame, title bar included, as the user sees it. The
// frame margins come from the window system once it has framed the window; until then (and
// always, where no window manager draws a frame) they are taken as none. The placement is made
// at once and made again, once, when the margins become known.
#pragma once

#include <functional>

class QMargins;
class QRect;
class QWidget;

// `outerFor` gives the outer frame rectangle for the frame margins; the window takes its
// position and, less the margins, its client size from it.
void PlaceByFrame(QWidget& window, std::function<QRect(const QMargins&)> outerFor);
