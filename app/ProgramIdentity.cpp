/*
 * Gives the application its desktop file name and a window icon drawn from an SVG resource, or an
 * empty icon if that cannot be loaded.
 */
#include "app/ProgramIdentity.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

namespace {

const QString DesktopId = QStringLiteral("org.thrownbody.Project1");

}  // namespace

QIcon ProgramIcon() {
  QSvgRenderer drawing(QStringLiteral(":/icons/org.thrownbody.Project1.svg"));
  QIcon icon;
  if (!drawing.isValid()) {
    return icon;
  }
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {  // [px]
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawing.render(&painter);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void MakeKnownToTheDesktop() {
  QGuiApplication::setDesktopFileName(DesktopId);
  QGuiApplication::setWindowIcon(ProgramIcon());
}
