// Clear, markup on and off, and the help toggle.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/window/Controls.h"
#include "model/FlightHistory.h"
#include "plot/Drawing.h"
#include "plot/PlotImage.h"
#include "tests/support/WindowFixture.h"

namespace {

// Markup on draws the grid last, over labels and trajectories.
QImage GridOnTop(int selected, int count) {
  return Drawing([&](PlotImage& image) {
    // The scales come from the live history, so call this after the commands under test have
    // stored the row. All `count` flights are drawn at the selected row's scales; a count of 0
    // leaves axes, labels and grid.
    const FlightRow& scales = History.FlightTable[selected];
    DrawAxes(image);
    DrawScaleLabels(image, scales.ScaleX, scales.ScaleY);
    DrawStoredFlights(image, count, scales);
    DrawExtraMarkup(image);
  });
}

}  // namespace

TEST_F(WindowTest, ClearWithTheGridOnEmptiesThePlotAndKeepsTheFields) {
  Calculate("10", "45");
  Calculate("20", "30", Red);
  Press(form->Button3);  // Button4 becomes enabled
  Press(form->Button7);
  ASSERT_TRUE(form->Button4->isEnabled());
  // A copy, not a reference, so that the check after Clear compares with the values from before
  // it.
  const FlightRow row0 = History.FlightTable[0];

  Press(form->Button2);

  EXPECT_TRUE(PlotIsEmpty());
  EXPECT_EQ(History.FlightCount, 0);
  EXPECT_EQ(History.CurrentFlight, 0);
  EXPECT_EQ(History.FlightTable[0].Speed, row0.Speed) << "the rows stay";
  EXPECT_EQ(History.FlightColors[1], Red);
  // The flag outlives Clear, so the next flight gets its grid without another press of Button7.
  EXPECT_TRUE(ExtraMarkupOn);
  // Clear, the maximum commands, markup on and both browsing buttons go off; markup off stays.
  EXPECT_EQ(Buttons(), (ButtonStates{true, false, false, false, false, false, false, true, true}));
  // Button3 had moved the selection back to flight 0, so the fields hold 10 m/s at 45° and its
  // results, not the second flight's range of 35.348.
  EXPECT_EQ(form->Edit1->text(), "10");
  EXPECT_EQ(form->Edit2->text(), "45");
  EXPECT_EQ(form->Edit3->text(), "2.551");
  EXPECT_EQ(form->Edit4->text(), "10.204");
  // This looks at the painted window, not just the plot's state: the point lies in the plot area.
  const QImage shot = form->grab().toImage();
  EXPECT_EQ(shot.pixel(400, 300), form->palette().color(QPalette::Dark).rgb());

  // The next flight goes into row 0, alone, with the grid under it.
  Calculate("25", "60", Red);
  EXPECT_EQ(History.FlightCount, 1);
  EXPECT_EQ(History.FlightTable[0].Speed, 25.0);
  EXPECT_EQ(Plot(), Redrawn(0, 1, true));
  // With one flight stored both browsing buttons stay off, while markup on is enabled again
  // although the grid is already on.
  EXPECT_EQ(Buttons(), (ButtonStates{true, true, false, false, true, true, true, true, true}));
}

TEST_F(WindowTest, ClearWithTheGridOffLeavesBothMarkupButtonsOffUntilTheNextFlight) {
  Calculate("10", "45");
  Press(form->Button2);
  EXPECT_FALSE(form->Button7->isEnabled());
  EXPECT_FALSE(form->Button8->isEnabled());
  Calculate("10", "45");
  EXPECT_TRUE(form->Button7->isEnabled());
  EXPECT_FALSE(form->Button8->isEnabled());
}

TEST_F(WindowTest, MarkupOffWithNothingStoredDrawsTheLabelsOfRowZero) {
  Calculate("10", "45");
  Press(form->Button7);
  Press(form->Button2);
  // Clear left Button8 enabled because the grid was on. Row 0 still has the scales of the cleared
  // flight, so there are labels to draw but no trajectory.
  Press(form->Button8);
  const FlightRow row0 = History.FlightTable[0];
  const QImage labelsOnly = Drawing([&](PlotImage& image) {
    DrawAxes(image);
    DrawScaleLabels(image, row0.ScaleX, row0.ScaleY);
  });
  EXPECT_EQ(Plot(), labelsOnly);
  EXPECT_FALSE(ExtraMarkupOn);
  EXPECT_TRUE(form->Button7->isEnabled());
  EXPECT_FALSE(form->Button8->isEnabled());

  Press(form->Button7);
  EXPECT_EQ(Plot(), GridOnTop(0, 0));
  EXPECT_TRUE(ExtraMarkupOn);
}

TEST_F(WindowTest, MarkupOnDrawsTheGridLastAndWorksWhenAlreadyOn) {
  Calculate("10", "45");
  Calculate("10", "80", Red);
  // Ticked so that the zero clock readings below also cover this press: an animated flight would
  // read the counter for each dot.
  form->CheckBox1->setChecked(true);
  Press(form->Button7);
  EXPECT_EQ(Plot(), GridOnTop(1, 2));
  // If no grid line met a dot, both drawing orders would give the same pixels and the check above
  // could not tell them apart.
  ASSERT_NE(GridOnTop(1, 2), Redrawn(1, 2, true)) << "the grid must cross a dot";
  Calculate("20", "30");  // enables markup on again with the grid on
  ASSERT_TRUE(form->Button7->isEnabled());
  // Calculate has just drawn the grid under the flights, so this press changes the picture
  // although the flag is already set.
  Press(form->Button7);
  EXPECT_EQ(Plot(), GridOnTop(2, 3));
  EXPECT_TRUE(ExtraMarkupOn);
  EXPECT_FALSE(form->Button7->isEnabled());
  EXPECT_TRUE(form->Button8->isEnabled());
  EXPECT_EQ(ticks.Reads, 0) << "markup commands never animate";
}

TEST_F(WindowTest, MarkupCommandsDrawAtTheSelectedFlightsScale) {
  Calculate("10", "45");
  Calculate("20", "30", Red);
  Press(form->Button3);
  Press(form->Button7);
  // Both flights are drawn at the scales of flight 0, whose range is 10.204, though flight 1
  // reaches 35.348.
  EXPECT_EQ(Plot(), GridOnTop(0, 2));
  Press(form->Button8);
  EXPECT_EQ(Plot(), Redrawn(0, 2, false));
  EXPECT_TRUE(form->Button7->isEnabled());
  EXPECT_FALSE(form->Button8->isEnabled());
}

TEST_F(WindowTest, HelpToggleShowsAndHidesTheMemoAndChangesNothingElse) {
  // The pass without a flight must come first, since the second pass stores one in the same
  // window.
  for (const bool withFlight : {false, true}) {
    SCOPED_TRACE(withFlight ? "with a flight" : "before the first flight");
    if (withFlight) {
      Calculate("10", "45");
    }
    const bool emptyBefore = PlotIsEmpty();
    // A deep copy keeps its own pixels, whatever is drawn on the plot afterwards.
    const QImage plotBefore = Plot().copy();
    const ButtonStates buttonsBefore = Buttons();

    Press(form->Button9);
    EXPECT_FALSE(HelpHidden);
    EXPECT_TRUE(form->Memo1->isVisible());
    EXPECT_EQ(form->Button9->text(), "Назад");
    // The memo lies over the plot and the right-hand column; the title and Button9 stay.
    EXPECT_TRUE(form->Memo1->isAncestorOf(form->childAt(400, 300)));
    // childAt returns the innermost widget, here one inside the memo such as its viewport, so the
    // test asks for an ancestor instead of comparing with the memo itself.
    EXPECT_TRUE(form->Memo1->isAncestorOf(form->childAt(900, 280)));
    EXPECT_EQ(form->childAt(930, 30), form->Button9);
    EXPECT_EQ(form->childAt(400, 30), form->findChild<QWidget*>("Panel1"));

    Press(form->Button9);
    EXPECT_TRUE(HelpHidden);
    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_EQ(form->Button9->text(), "О программе");
    EXPECT_EQ(PlotIsEmpty(), emptyBefore);
    EXPECT_EQ(Plot(), plotBefore);
    EXPECT_EQ(Buttons(), buttonsBefore);
  }
}
