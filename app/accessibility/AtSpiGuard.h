// The calls from the Linux accessibility bus (AT-SPI) that Qt 6.4's adaptor acts on before any
// accessibility interface of the program is asked, each answered soundly and at once:
// - InsertText with a length beyond its text (the adaptor first grows the text to that length,
//   up to 4 GB): the length is cut to the text given;
// - GetRangeExtents over a range beyond the text (the adaptor asks every offset of it, up to
//   2^31): the range is cut to the text;
// - GetBoundedRanges (the adaptor's answer cannot be sent, so the caller waits for ever): no
//   ranges;
// - GetRowColumnExtentsAtIndex for a cell the table has not: no cell (success false);
// - DoAction (a lesson command's menu item or a button whose command opens a box or a dialog,
//   which the adaptor answers only once that has closed): answered at once, done right after.
// Everything else goes to Qt's adaptor as it came. Where the program has no such bus (Windows,
// the browser) this does nothing.
#pragma once

// Puts the guard in front of Qt's adaptor as soon as the bridge has one (now, or when a screen
// reader switches accessibility on). Call once, after the application object exists.
void GuardAtSpiCalls();
