// The main window: its 25 controls, created from the fixed layout, and the nine commands behind
// its buttons. The flight history (FlightHistory.h) and the two display flags live beside it,
// program-wide, and so does the scale the plot was last drawn at (ShownScale, PointReadout.h),
// which the commands record with what the plot shows; the window itself holds nothing else.
#pragma once

#include <QWidget>

class ImageControl;
class PanelControl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// True while every redraw of the plot includes the grey grid; false at start.
extern bool ExtraMarkupOn;
// True while the help memo is hidden and Button9 reads "О программе"; true at start.
extern bool HelpHidden;

// Puts the program-wide state back as it is at start: an empty history, the grid off, the help
// hidden, no scale shown (ShownScale, PointReadout.h). The program itself never needs it; a test
// that starts a new window does.
void ResetProgramState();

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls in the order of the layout, which is also their stacking order.
  ImageControl* Image1;
  PanelControl* Panel1;
  PanelControl* Panel2;
  QLineEdit* Edit1;  // initial speed [m/s]
  QLineEdit* Edit2;  // launch angle [°]
  PanelControl* Panel3;
  PanelControl* Panel4;
  QPushButton* Button1;
  QComboBox* ComboBox1;
  PanelControl* Panel5;
  QPushButton* Button2;
  PanelControl* Panel6;
  PanelControl* Panel7;
  QLineEdit* Edit3;  // maximum height [m]
  QLineEdit* Edit4;  // range [m]
  QPushButton* Button3;
  QPushButton* Button4;
  PanelControl* Panel8;
  QPushButton* Button5;
  QCheckBox* CheckBox1;
  QPushButton* Button6;
  QPushButton* Button7;
  QPushButton* Button8;
  QPushButton* Button9;
  QPlainTextEdit* Memo1;

  void Button1Click(QObject* Sender);  // Calculate
  void Button2Click(QObject* Sender);  // Clear
  void Button3Click(QObject* Sender);  // Previous
  void Button4Click(QObject* Sender);  // Next
  void Button5Click(QObject* Sender);  // scale by maximum height
  void Button6Click(QObject* Sender);  // scale by maximum range
  void Button7Click(QObject* Sender);  // markup on
  void Button8Click(QObject* Sender);  // markup off
  void Button9Click(QObject* Sender);  // help toggle
};

// The only instance, created at start-up.
extern TForm1* Form1;
