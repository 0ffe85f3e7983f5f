/*
 * Checks the JSON description of the window that gui::WindowState produces. Both tests load the
 * window, take one dump and look controls up in it by object name. The first compares captions and
 * positions with the layout, and the second requires a list of controls to be present, each with a
 * name for a screen reader.
 */
#include <QJsonArray>
#include <QJsonObject>

#include "gui/window_capture.h"
#include "support/window_fixture.h"

namespace {

using testing_support::WindowTest;

// Returns the first entry with this object name, or an empty object when there is none. Reading a
// key of an empty object gives an empty string, 0 or false, so a missing control shows up as a
// failed comparison rather than a crash.
QJsonObject Control(const QJsonObject& state, const QString& name) {
  for (const auto& value : state["controls"].toArray()) {
    if (value.toObject()["objectName"].toString() == name) return value.toObject();
  }
  return {};
}

struct FrameGeometry {
  const char* name;
  const char* caption;
  // A width of 297 thus stands for 4455 twips.
  int x, y, w, h;  // the layout's twips divided by 15
};

TEST_F(WindowTest, StateDumpShowsTheFramesWhereTheLayoutPutsThem) {
  sim::DeviceConfig device;
  bus.Add(device);
  Load();
  const QJsonObject state = gui::WindowState(*window);
  EXPECT_EQ(state["title"].toString(), "Quorvel Configuration");
  EXPECT_EQ(state["width"].toInt(), 318);
  EXPECT_EQ(state["height"].toInt(), 555);

  // The right-hand frames start at 320 and 322, beyond the narrow width of 318, and are still
  // dumped at their full position. Both end at x 617, inside the wide window.
  const FrameGeometry frames[] = {
      {"Frame1", "Hardware details", 8, 8, 297, 129},
      {"Frame3", "Settings", 8, 144, 297, 141},
      {"Frame4", "Status", 8, 291, 297, 130},
      {"Frame2", "Advanced", 320, 8, 297, 413},
      {"TimecodeFrame", "Timecode", 322, 427, 295, 120},
  };
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.name);
    const QJsonObject control = Control(state, frame.name);
    EXPECT_EQ(control["text"].toString(), frame.caption);
    EXPECT_EQ(control["accessibleName"].toString(), frame.caption);
    const QJsonObject geometry = control["geometry"].toObject();
    EXPECT_EQ(geometry["x"].toInt(), frame.x);
    EXPECT_EQ(geometry["y"].toInt(), frame.y);
    EXPECT_EQ(geometry["w"].toInt(), frame.w);
    EXPECT_EQ(geometry["h"].toInt(), frame.h);
  }
  // At y 840 these lie below the window's height of 555, so no width brings them into view.
  for (const char* name : {"REG", "DATA", "WriteRegister"}) {
    EXPECT_EQ(Control(state, name)["geometry"].toObject()["y"].toInt(), 840) << name;
  }
  EXPECT_FALSE(Control(state, "NC2_LS")["visible"].toBool());
}

// No device is added: the controls have to exist and be named even when nothing is attached.
TEST_F(WindowTest, EveryControlIsPresentWithAnAccessibleName) {
  Load();
  const QJsonObject state = gui::WindowState(*window);
  const char* names[] = {
      "Frame1",   "lblProduct", "lblManuf",      "lblVersion", "SerNo",     "Frame3",
      "Out1Freq", "FindFreq",   "Factory",       "Advanced",   "Bar",       "Label17",
      "Progress", "Frame4",     "PicSat",        "LOS",        "LOL",       "Frame2",
      "Enc1",     "OUT1EN",     "OUT1ID",        "GPS",        "N31",       "N2_HS",
      "N2_LS",    "N1_HS",      "NC1_LS",        "NC2_LS",     "BW",        "SetFreq",
      "Label12",  "Label13",    "TimecodeFrame", "TimecodeOn", "Framerate", "TimezoneOffset",
      "REG",      "DATA",       "WriteRegister", "StatusLine"};
  for (const char* name : names) {
    const QJsonObject control = Control(state, name);
    // Fails for a control missing from the dump, since the empty object has no object name.
    EXPECT_EQ(control["objectName"].toString(), name);
    EXPECT_FALSE(control["accessibleName"].toString().isEmpty()) << name;
  }
  // These names are fixed word for word, while the loop above asks only that a name is not empty.
  EXPECT_EQ(Control(state, "Out1Freq")["accessibleName"].toString(), "Output, Hz");
  EXPECT_EQ(Control(state, "SerNo")["accessibleName"].toString(), "Serial number");
  EXPECT_EQ(Control(state, "FindFreq")["accessibleName"].toString(), "Set frequency");
}

}  // namespace
