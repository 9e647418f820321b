// The faces that the window's layout names, and the installed faces with Cyrillic that stand in
// for those that are missing. The choice is made once, on first use at start-up.
#pragma once

#include <QFont>
#include <QString>

struct FontSubstitute {
  QString Family;  // the face used
  int Stretch;     // its width in percent; below 100 where the captions need room
};

// What stands for a face: the face itself when installed with Cyrillic, otherwise the first
// installed of its substitutes (see FontChoice.cpp), otherwise the toolkit's nearest face.
FontSubstitute SubstituteFor(const QString& face);

// A font of the layout: the face (or its substitute) at a character height in pixels.
QFont LayoutFont(const QString& face, int pixelSize, bool bold, bool italic);
