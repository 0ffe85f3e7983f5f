#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/window_fixture.h"

namespace settings_ui_test {

using Bytes = std::vector<std::uint8_t>;

// A device of the simulator: the 10 MHz settings, output on, 8 mA, timecode off.
inline sim::DeviceConfig Device(std::string serial, std::uint16_t firmware = 280) {
  sim::DeviceConfig device;
  device.serialNumber = std::move(serial);
  device.firmwareVersion = firmware;
  return device;
}

// A whole 65-byte feature report: these first bytes, then zeros.
inline Bytes Report(std::initializer_list<std::uint8_t> prefix) {
  Bytes report(prefix);
  report.resize(65, 0);
  return report;
}

// A whole feature report: these first bytes, then zeros up to `length`.
inline void ExpectReport(const Bytes& report, std::initializer_list<std::uint8_t> prefix,
                         std::size_t length = 65) {
  ASSERT_EQ(report.size(), length);
  std::size_t i = 0;
  for (const std::uint8_t expected : prefix) {
    EXPECT_EQ(report[i], expected) << "byte " << i;
    ++i;
  }
  for (; i < report.size(); ++i) EXPECT_EQ(report[i], 0) << "byte " << i;
}

// The controls that timecode locks, "Factory defaults" with them.
inline constexpr const char* kFrequencyControls[] = {
    "Out1Freq", "FindFreq", "GPS", "N31", "N2_HS", "N2_LS", "N1_HS", "NC1_LS", "BW", "SetFreq", "Factory"};

// The window on simulated devices, driven as a user drives it.
class SettingsWindowTest : public testing_support::WindowTest {
 public:
  using testing_support::WindowTest::Find;

  // Remembers how many reports were sent so far; SentSinceMark() lists the newer ones.
  void Mark() { m_mark = Sent().size(); }
  std::vector<Bytes> SentSinceMark() const {
    const auto all = Sent();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(m_mark, all.size())), all.end()};
  }

  void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }

  // Shows the Advanced panel and the Timecode frame, as the user does with "Advanced  >>>".
  void Widen() {
    if (window->AdvancedHidden()) Click("Advanced");
    ASSERT_FALSE(window->AdvancedHidden());
  }

  // Opens the list's popup and clicks the entry with this text.
  void Choose(const char* listName, const QString& entry) {
    auto* list = Find<QComboBox>(listName);
    ASSERT_NE(list, nullptr);
    const int index = list->findText(entry);
    ASSERT_GE(index, 0) << "no entry " << entry.toStdString() << " in " << listName;
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex item = list->model()->index(index, list->modelColumn());
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    ASSERT_EQ(list->currentIndex(), index) << "the click did not choose " << entry.toStdString();
  }

  // Switches to the device listed under `serial`, with the keyboard on SerNo.
  void SwitchTo(const QString& serial) {
    auto* list = Find<QComboBox>("SerNo");
    const int index = list->findText(serial);
    ASSERT_GE(index, 0);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText(), serial);
  }

  void ExpectFrequencyControlsEnabled(bool enabled) {
    for (const char* name : kFrequencyControls) {
      EXPECT_EQ(Find<QWidget>(name)->isEnabled(), enabled) << name;
    }
  }

 private:
  std::size_t m_mark = 0;
};

}  // namespace settings_ui_test
