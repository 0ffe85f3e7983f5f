// The controls of the main window and where they sit. Frame positions are the
// design's twips divided by 15 (one pixel at 96 dpi); the placement inside the
// frames is ours.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/gps/satellite_chart.h"
#include "config/widgets/action_label.h"
#include "config/window/frm_main.h"
#include "gui/value_label.h"

namespace config::window {
namespace {

// Integer division drops the fraction: 4,455 twips give 297 pixels, and 6,400 give 426, not
// 426.67.
constexpr int Twips(int twips) {
  return twips / 15;
}

// The parent owns the widget, so callers keep a plain pointer and never delete it. The geometry is
// in pixels relative to that parent, and the object name is the one used to find the control.
template <typename Widget>
Widget* Make(QWidget* parent, const char* name, const QString& accessibleName, QRect geometry) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setAccessibleName(accessibleName);
  widget->setGeometry(geometry);
  return widget;
}

// Takes twips, unlike the other helpers, which take pixels. The caption serves as both the visible
// title and the accessible name.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                     int height) {
  auto* frame =
      Make<QGroupBox>(parent, name, caption, QRect(Twips(left), Twips(top), Twips(width), Twips(height)));
  frame->setTitle(caption);
  return frame;
}

// Captions get no object name, as Controls holds no pointer to them. The result is returned for
// callers that tie the caption to an input.
QLabel* MakeCaption(QWidget* parent, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  return label;
}

// The type parameter lets Label12 and Label13 be ActionLabels while the other labels stay plain
// QLabels. The accessible name is separate from the text, so a label that starts empty still has a
// name.
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QString& text, const QString& accessibleName,
                 QRect geometry) {
  auto* label = Make<Label>(parent, name, accessibleName, geometry);
  label->setText(text);
  gui::MakeValueLabel(label);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = Make<QPushButton>(parent, name, caption, geometry);
  button->setText(caption);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* box = Make<QCheckBox>(parent, name, caption, geometry);
  box->setText(caption);
  return box;
}

// A drop-down list without free text, with its label on the left.
QComboBox* MakeList(QWidget* parent, const char* name, const QString& label, QRect labelGeometry,
                    QRect geometry) {
  // Created before the list, but it takes no keyboard focus, so the tab order is that of the
  // lists. The buddy link below ties the two together for accessibility.
  auto* caption = MakeCaption(parent, label, labelGeometry);
  auto* list = Make<QComboBox>(parent, name, label, geometry);
  list->setEditable(false);
  // A list starts disabled, and making its frame visible or enabled does not change that: each
  // list has to be enabled itself.
  list->setEnabled(false);
  caption->setBuddy(list);
  return list;
}

// A divider text box with a label of its name to its right.
QLineEdit* MakeField(QWidget* parent, const char* name, const QString& label, int top) {
  // Only the top varies, so all fields line up. With top 100 the box covers 100 to 122 and its
  // caption 102 to 120, centred beside it.
  auto* box = Make<QLineEdit>(parent, name, label, QRect(12, top, 110, 22));
  auto* caption = MakeCaption(parent, label, QRect(130, top + 2, 150, 18));
  caption->setBuddy(box);
  return box;
}

// Gives a label the look of a lamp: black text in a box on light red, the state in which both
// indicators start.
void Indicator(QLabel* label) {
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Box);
  // A label does not paint its own background by default; without this the Window colour set below
  // would not show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(255, 96, 96));
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
}

// Left column: Hardware details.
void BuildHardwareDetails(QWidget* window, Controls& c) {
  // In pixels the frame sits at (8, 8) and measures 297 x 129. The children below are placed
  // relative to the frame, not the window.
  c.Frame1 = MakeFrame(window, "Frame1", frmMain::tr("Hardware details"), 120, 120, 4455, 1935);
  MakeCaption(c.Frame1, frmMain::tr("Device name"), QRect(12, 26, 105, 18));
  c.lblProduct =
      MakeLabel(c.Frame1, "lblProduct", QString(), frmMain::tr("Device name"), QRect(118, 26, 170, 18));
  MakeCaption(c.Frame1, frmMain::tr("Made by"), QRect(12, 50, 105, 18));
  c.lblManuf = MakeLabel(c.Frame1, "lblManuf", QString(), frmMain::tr("Made by"), QRect(118, 50, 170, 18));
  MakeCaption(c.Frame1, frmMain::tr("Firmware version"), QRect(12, 74, 105, 18));
  c.lblVersion =
      MakeLabel(c.Frame1, "lblVersion", QString(), frmMain::tr("Firmware version"), QRect(118, 74, 170, 18));
  c.SerNo = MakeList(c.Frame1, "SerNo", frmMain::tr("Serial number"), QRect(12, 100, 105, 18),
                     QRect(118, 96, 170, 24));
  // Disabling a group box disables its children as well, so SerNo can be used only once both the
  // frame and the list are enabled.
  c.Frame1->setEnabled(false);
}

// Settings.
void BuildSettings(QWidget* window, Controls& c) {
  // Runs from 144 to 285 pixels down the window, six pixels above the Status frame, which starts
  // at 291.
  c.Frame3 = MakeFrame(window, "Frame3", frmMain::tr("Settings"), 120, 2160, 4455, 2115);
  auto* outputCaption = MakeCaption(c.Frame3, frmMain::tr("Output, Hz"), QRect(12, 28, 100, 18));
  c.Out1Freq = Make<QLineEdit>(c.Frame3, "Out1Freq", frmMain::tr("Output, Hz"), QRect(118, 24, 170, 24));
  c.Out1Freq->setAlignment(Qt::AlignCenter);
  outputCaption->setBuddy(c.Out1Freq);
  c.FindFreq = MakeButton(c.Frame3, "FindFreq", frmMain::tr("Set frequency"), QRect(12, 58, 134, 28));
  c.Factory = MakeButton(c.Frame3, "Factory", frmMain::tr("Factory defaults"), QRect(154, 58, 134, 28));
  // Label17 and Progress are children of Bar, so hiding or showing Bar does the same for both.
  c.Bar = Make<QFrame>(c.Frame3, "Bar", frmMain::tr("Searching..."), QRect(12, 94, 134, 38));
  c.Label17 = MakeLabel(c.Bar, "Label17", frmMain::tr("Searching..."), frmMain::tr("Searching..."),
                        QRect(0, 0, 134, 16));
  // Starts with width 0, an empty bar. Bar is 134 pixels wide, so growth beyond that would be
  // clipped.
  c.Progress = Make<QFrame>(c.Bar, "Progress", frmMain::tr("Search progress"), QRect(0, 20, 0, 14));
  // A plain QFrame paints no background of its own; the fill makes the palette colour below
  // visible.
  c.Progress->setAutoFillBackground(true);
  {
    QPalette palette = c.Progress->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 160));
    c.Progress->setPalette(palette);
  }
  c.Bar->hide();
  // The caption fits the narrow window, while the window is built wide; the first AdvancedClick()
  // in Load() brings the two into line and replaces the accessible name.
  c.Advanced = MakeButton(c.Frame3, "Advanced", frmMain::tr("Advanced  >>>"), QRect(154, 100, 134, 28));
}

// Status.
void BuildStatus(QWidget* window, Controls& c) {
  c.Frame4 = MakeFrame(window, "Frame4", frmMain::tr("Status"), 120, 4365, 4455, 1950);
  c.PicSat = Make<config::gps::SatelliteChart>(
      c.Frame4, "PicSat", frmMain::tr("Satellites signal to noise ratio, dB"), QRect(18, 22, 261, 68));
  // The texts state the worst case until a report says otherwise, and the light red set by
  // Indicator() goes with them.
  c.LOS = MakeLabel(c.Frame4, "LOS", frmMain::tr("No GPS signal"), frmMain::tr("GPS signal"),
                    QRect(12, 98, 134, 24));
  c.LOL = MakeLabel(c.Frame4, "LOL", frmMain::tr("No PLL lock"), frmMain::tr("PLL lock"),
                    QRect(154, 98, 134, 24));
  Indicator(c.LOS);
  Indicator(c.LOL);
}

// The status line in the free band below the Status frame (6,400 to 8,200 twips).
void BuildStatusLine(QWidget* window, Controls& c) {
  // Starts at pixel 426 and ends at 536, within the window height of 555. Its right edge is at
  // 302, so it also fits the narrow width of 318.
  c.StatusLine = MakeLabel(window, "StatusLine", QString(), frmMain::tr("Status line"),
                           QRect(12, Twips(6400), 290, 110));
  // A joined text of several messages can be longer than one line of 290 pixels.
  c.StatusLine->setWordWrap(true);
  c.StatusLine->setTextFormat(Qt::PlainText);  // it quotes the device's serial number
  c.StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Selection by mouse alone keeps the line out of the tab order.
  c.StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Right column: Advanced.
void BuildAdvanced(QWidget* window, Controls& c) {
  // The left edge is at pixel 320, just past the narrow width of 318, and the right edge at 617
  // fits the wide width of 630. Narrowing only clips the frame: Qt still counts it as visible,
  // which is why AdvancedClick() has to look after the focus.
  c.Frame2 = MakeFrame(window, "Frame2", frmMain::tr("Advanced"), 4800, 120, 4455, 6195);
  c.Enc1 = MakeList(c.Frame2, "Enc1", frmMain::tr("Output drive strength"), QRect(12, 28, 140, 18),
                    QRect(160, 24, 124, 24));
  c.OUT1EN = MakeCheckBox(c.Frame2, "OUT1EN", frmMain::tr("Enable output"), QRect(12, 58, 140, 24));
  c.OUT1ID = MakeButton(c.Frame2, "OUT1ID", frmMain::tr("Blink LED"), QRect(160, 56, 124, 28));
  c.OUT1ID->setToolTip(frmMain::tr("Blink front LED of this unit"));
  // The fields follow at steps of 28 pixels; a box is 22 high, which leaves a gap of 6.
  c.GPS = MakeField(c.Frame2, "GPS", frmMain::tr("GPS reference, Hz"), 100);
  c.N31 = MakeField(c.Frame2, "N31", frmMain::tr("N31"), 128);
  c.N2_HS = MakeField(c.Frame2, "N2_HS", frmMain::tr("N2_HS"), 156);
  c.N2_LS = MakeField(c.Frame2, "N2_LS", frmMain::tr("N2_LS"), 184);
  c.N1_HS = MakeField(c.Frame2, "N1_HS", frmMain::tr("N1_HS"), 212);
  c.NC1_LS = MakeField(c.Frame2, "NC1_LS", frmMain::tr("NC1_LS"), 240);
  // Shares the place of NC1_LS and has no caption, so it must stay hidden or it would cover that
  // field. It still exists because the planner panel is given it with the other divider boxes.
  c.NC2_LS = Make<QLineEdit>(c.Frame2, "NC2_LS", frmMain::tr("NC2_LS"), QRect(12, 240, 110, 22));
  c.NC2_LS->hide();
  c.BW = MakeField(c.Frame2, "BW", frmMain::tr("BW"), 268);
  c.SetFreq = MakeButton(c.Frame2, "SetFreq", frmMain::tr("Update"), QRect(160, 300, 124, 28));
  // An ActionLabel rather than a QLabel, so it takes the keyboard focus and emits Activated().
  c.Label12 = MakeLabel<widgets::ActionLabel>(c.Frame2, "Label12", frmMain::tr("GPS coordinates"),
                                              frmMain::tr("GPS coordinates"), QRect(12, 340, 272, 30));
  c.Label12->setToolTip(frmMain::tr("Click to open in Google maps"));
  c.Label13 = MakeLabel<widgets::ActionLabel>(c.Frame2, "Label13", frmMain::tr("UTC time"),
                                              frmMain::tr("UTC time"), QRect(12, 374, 272, 30));
  c.Label13->setToolTip(frmMain::tr("Click to set your local computer time from GPS"));
}

// Timecode, hidden until a device with timecode firmware is read.
void BuildTimecode(QWidget* window, Controls& c) {
  // Starts at pixel 322, so it too is out of view in the narrow window; showing the frame is not
  // enough unless the window is wide. It ends at 547, within the height of 555.
  c.TimecodeFrame = MakeFrame(window, "TimecodeFrame", frmMain::tr("Timecode"), 4830, 6405, 4425, 1800);
  c.TimecodeOn =
      MakeCheckBox(c.TimecodeFrame, "TimecodeOn", frmMain::tr("Enable timecode"), QRect(12, 24, 200, 24));
  c.Framerate = MakeList(c.TimecodeFrame, "Framerate", frmMain::tr("Framerate"), QRect(12, 58, 120, 18),
                         QRect(140, 54, 140, 24));
  c.TimezoneOffset = MakeList(c.TimecodeFrame, "TimezoneOffset", frmMain::tr("Timezone offset"),
                              QRect(12, 88, 120, 18), QRect(140, 84, 140, 24));
  c.TimecodeFrame->hide();
}

// Service controls placed at 12,600 twips, below the window's lower edge.
void BuildServiceControls(QWidget* window, Controls& c) {
  // 12,600 twips are pixel 840, far below the fixed height of 555, so these controls exist for
  // code to use but cannot be seen at either width.
  c.REG = Make<QLineEdit>(window, "REG", frmMain::tr("Register"), QRect(12, Twips(12600), 60, 22));
  c.DATA = Make<QLineEdit>(window, "DATA", frmMain::tr("Data"), QRect(80, Twips(12600), 60, 22));
  c.WriteRegister =
      MakeButton(window, "WriteRegister", frmMain::tr("Register write"), QRect(148, Twips(12600), 110, 24));
}

}  // namespace

// Created in layout order, which is the tab order.
void frmMain::BuildControls() {
  // Each call fills its part of m_controls, and later code uses those pointers without checking
  // for null, so a control added to Controls must be created in one of these functions. Moving a
  // call changes the tab order.
  BuildHardwareDetails(this, m_controls);
  BuildSettings(this, m_controls);
  BuildStatus(this, m_controls);
  BuildStatusLine(this, m_controls);
  BuildAdvanced(this, m_controls);
  BuildTimecode(this, m_controls);
  BuildServiceControls(this, m_controls);
}

}  // namespace config::window
