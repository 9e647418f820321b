// Where the main window opens on screens of every size, and the icon it carries from the program
// itself. The frames on real screens under a window manager are checked in tests/desktop.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <climits>

#include "app/window/ProgramIdentity.h"
#include "platform/shell/WindowPlacement.h"

TEST(FittedOuterGeometry, KeepsTheLayoutsPlaceWhereItFitsAndMovesJustEnoughWhereNot) {
  struct Row {
    const char* Name;
    QRect Available;
    QPoint Expected;
  };
  const QRect wanted(88, 93, 1020, 600);
  const Row rows[] = {
      {"room to spare", {0, 0, 1280, 1024}, {88, 93}},
      {"exactly wide and high enough", {0, 0, 1108, 693}, {88, 93}},
      // 1024 − 1020 = 4: left just enough; 93 + 600 = 693 < 768: not up.
      {"projector 1024 x 768", {0, 0, 1024, 768}, {4, 93}},
      // Panels of 30 px at the top and 40 px at the bottom leave rows 30 … 983: room below 93.
      {"panels", {0, 30, 1280, 954}, {88, 93}},
      // Rows 30 … 679: the bottom edge at 680 puts the top at 680 − 600 = 80.
      {"short between panels", {0, 30, 1280, 650}, {88, 80}},
      // The available area starts right of and below the wanted place: moved right and down.
      {"panel on the left", {100, 0, 1180, 1024}, {100, 93}},
      // Too small for 1020 x 600 in either direction: the available area's top-left corner.
      {"800 x 600", {0, 0, 800, 600}, {0, 0}},
      {"too narrow", {10, 20, 1000, 1000}, {10, 20}},
      {"too low", {10, 20, 1900, 599}, {10, 20}},
      {"half of 1920 x 1080 at scale 2", {0, 0, 960, 540}, {0, 0}},
      // A scale factor near 0: the screen's edges at the ends of the int range, room to spare.
      {"edges at the int range's ends",
       QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)),
       {88, 93}},
      {"right and bottom at the int range's end",
       QRect(QPoint(0, 0), QPoint(INT_MAX, INT_MAX)),
       {88, 93}},
  };
  for (const Row& row : rows) {
    const QRect fitted = FittedOuterGeometry(wanted, row.Available);
    EXPECT_EQ(fitted.topLeft(), row.Expected) << row.Name;
    EXPECT_EQ(fitted.size(), wanted.size()) << row.Name;
  }
}

TEST(ScaleFactor, OnlyAFinitePositiveNumberIsUsable) {
  const struct {
    const char* Value;
    bool Usable;
  } rows[] = {
      {"1", true},      {"1.5", true},  {"3", true},   {" 2 ", true},  {"0.25", true},
      {"0", false},     {"-1", false},  {"-0", false}, {"nan", false}, {"inf", false},
      {"1e999", false}, {"abc", false}, {"", false},   {"1,5", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(UsableScaleFactor(row.Value), row.Usable) << row.Value;
  }
}

TEST(ProgramIcon, IsTheEntrysDrawingAtTheSizesDesktopsAskFor) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull()) << "the icon is built into the program";
  for (const int side : {16, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side))) << side;
  }
  // The drawing's navy frame runs along the middle of its left edge; its inside is white.
  const QImage image = icon.pixmap(128, 128).toImage();
  EXPECT_EQ(image.pixelColor(5, 64), QColor(0x00, 0x00, 0x80));
  EXPECT_EQ(image.pixelColor(64, 24), QColor(0xFF, 0xFF, 0xFF));
}
