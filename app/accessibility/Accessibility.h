// What a screen reader learns about the window: a Russian accessible name, a fitting role and,
// where it helps, a description for every control, and a description of the plot that follows
// what each command reports it drew. Changes nothing that a sighted user sees or does.
#pragma once

#include <array>

#include "plot/Redraw.h"

class ImageControl;
class PanelControl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The controls a screen reader is told about, as the window hands them over.
struct ScreenReaderControls {
  QWidget* Form;
  ImageControl* Plot;
  std::array<PanelControl*, 8> Panels;  // Panel1 … Panel8
  QLineEdit* Speed;                     // Edit1
  QLineEdit* Angle;                     // Edit2
  QLineEdit* Height;                    // Edit3
  QLineEdit* Range;                     // Edit4
  QComboBox* Colour;                    // ComboBox1
  QCheckBox* Animation;                 // CheckBox1
  QPlainTextEdit* Help;                 // Memo1
  std::array<QPushButton*, 9> Buttons;  // Button1 … Button9
};

// What a command left on the plot, as the command itself reports it: nothing (an empty image),
// the bare axes, or a redraw of the stored flights with the given layers.
struct PlotReport {
  enum class Shows { Nothing, AxesOnly, Flights };
  Shows What = Shows::Nothing;
  PlotLayers Layers{};
};

// Installs the interfaces that give the panels, the image and the form their roles, and the
// gate of AccessibleGate above the controls of `window`. Call before the controls exist; the
// interfaces are installed once, and the window is gated once.
void InstallAccessibleInterfaces(QWidget* window);
// Names and describes the controls. Call once, when the controls exist.
void DescribeForScreenReaders(const ScreenReaderControls& controls);
// Leaves `widget`, inside the window but no control of it, out of the window's accessible
// children, so that a screen reader still finds the window's controls and only them there.
void LeaveOutOfControls(QWidget* widget);
// Tells the screen reader what the plot now shows, in the words of its description.
void NarratePlot(ImageControl& plot, const PlotReport& report);
