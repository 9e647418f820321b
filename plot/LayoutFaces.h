// The faces the window's layout names (Windows faces), spelt here once for the window's
// controls (app/window/body.cpp), the plot's labels (PlotImage.cpp) and the choice of the stand-ins
// where a face is missing (app/window/FontChoice.cpp).
#pragma once

#include <QString>

namespace LayoutFaces {

inline const QString MsSansSerif = QStringLiteral("MS Sans Serif");  // the system font
inline const QString Arial = QStringLiteral("Arial");
inline const QString TimesNewRoman = QStringLiteral("Times New Roman");
inline const QString SegoePrint = QStringLiteral("Segoe Print");
inline const QString MonotypeCorsiva = QStringLiteral("Monotype Corsiva");
inline const QString TrueGrit = QStringLiteral("TrueGritCTT");

}  // namespace LayoutFaces
