// Closing the window switches the receiver messages off before the device is closed.
#include "settings_ui/settings_window.h"

namespace settings_ui_test {
namespace {

using sim::RequestKind;

// Each test loads the window, closes it with window->close() and compares the bus log before and
// after, so the logged requests are the evidence. With a device open, closing adds exactly four
// entries: three feature reports in a fixed order, then the close. With no device, or once the
// link has dropped, it adds none.
TEST_F(SettingsWindowTest, ClosingSendsTheThreeRateZeroMessagesBeforeTheClose) {
  const auto id = bus.Add(Device("BYE"));
  Load();
  const std::size_t before = bus.Log().All().size();
  window->close();

  const auto& all = bus.Log().All();
  // The indexing below has no bounds check, so a shorter log has to end the test here.
  ASSERT_EQ(all.size(), before + 4) << bus.Log().ToString();
  const std::vector<sim::Request> closing(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(closing[i].kind, RequestKind::SendFeature) << i;
  ExpectReport(closing[0].bytes, {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x30, 0x00});
  ExpectReport(closing[1].bytes, {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x22, 0x00});
  ExpectReport(closing[2].bytes, {0x00, 0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x00});
  EXPECT_EQ(closing[3].kind, RequestKind::Close);
  EXPECT_EQ(bus.OpenHandles(id), 0u);
  const auto& rates = bus.Model(id).MessageRates();
  EXPECT_EQ(rates.at({0x01, 0x30}), 0);
  EXPECT_EQ(rates.at({0x01, 0x22}), 0);
  EXPECT_EQ(rates.at({0x01, 0x07}), 0);
}

TEST_F(SettingsWindowTest, ClosingWithoutADeviceSendsNothing) {
  Load();
  window->close();
  EXPECT_TRUE(bus.Log().All().empty()) << bus.Log().ToString();
}

TEST_F(SettingsWindowTest, ClosingAfterTheLinkWasLostSendsNothing) {
  const auto id = bus.Add(Device("LOST"));
  Load();
  bus.Unplug(id);
  Poll();  // the poller drops the link
  ASSERT_FALSE(session.Connected());
  // Counted after Poll(), so that requests logged while the link was dropped are not blamed on the
  // close.
  const std::size_t before = bus.Log().All().size();
  window->close();
  EXPECT_EQ(bus.Log().All().size(), before) << bus.Log().ToString();
}

}  // namespace
}  // namespace settings_ui_test
