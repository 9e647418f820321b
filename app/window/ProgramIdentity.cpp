/*
 * Builds the icon from PNGs in the program's resources and sets it, with the desktop id,
 * application-wide.
 */
#include "app/window/ProgramIdentity.h"

#include <QGuiApplication>
#include <QSize>
#include <QString>

namespace {

const QString DesktopId = QStringLiteral("org.thrownbody.Project1");

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int side : {16, 32, 48, 64, 128, 256}) {  // [px]
    // Side 16, for example, names :/icons/16.png.
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(side), QSize(side, side));
  }
  return icon;
}

void MakeKnownToTheDesktop() {
  QGuiApplication::setDesktopFileName(DesktopId);
  QGuiApplication::setWindowIcon(ProgramIcon());
}
