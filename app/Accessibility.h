// What a screen reader learns about the window: a Russian accessible name, a fitting role and,
// where it helps, a description for every control, and a description of the plot that follows
// what the plot shows. Changes nothing that a sighted user sees or does.
#pragma once

class TForm1;

// Installs the interfaces that give the panels, the image and the form their roles, and the
// gate of AccessibleGate above them all. Call before the controls exist; more calls do nothing.
void InstallAccessibleInterfaces();
// Names and describes the controls of `form`, and from then on updates the plot's description
// after every command that a button runs. Call once, when the controls exist.
void DescribeForScreenReaders(TForm1& form);
