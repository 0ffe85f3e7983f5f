// The cost of each firmware record beyond the send itself: the updater
// window's render against quorvel-cli's progress output, both over the same
// simulated bootloader with its delays at 0. Each iteration is a whole update
// of a large image; the items are records, so the two rates compare directly.
// The pauses go through a manual clock, so that they cost no time.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>

#include "cli/progress_printer.h"
#include "core/updater/session.h"
#include "gui/file_chooser.h"
#include "platform/clock.h"
#include "sim/firmware_records.h"
#include "sim/sim_bus.h"
#include "updater/frm_main.h"

namespace {

constexpr std::size_t kDataRecords = 20000;

// An image of kDataRecords data records, written once.
const std::filesystem::path& ImagePath() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "quorvel_bench_image.bin";
    const std::vector<std::uint8_t> image =
        sim::BuildImage(0x119, std::vector<std::uint8_t>(kDataRecords * sim::kDataBytesPerRecord, 0x5A));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return file;
  }();
  return path;
}

sim::DeviceConfig QuickBootloader() {
  sim::DeviceConfig config;
  config.mode = sim::DeviceMode::Bootloader;
  config.applicationValid = false;
  config.reenumerationMs = 0;
  config.recordWriteMs = 0;
  return config;
}

// Discards what it is given, as a terminal that keeps up would.
struct NullBuffer final : std::streambuf {
  int overflow(int c) override { return c; }
};

void CliRecords(benchmark::State& state) {
  const core::updater::FirmwareImage image = core::updater::LoadFirmwareImage(ImagePath());
  for (auto _ : state) {
    platform::ManualClock clock;
    sim::SimBus bus(clock);
    bus.Add(QuickBootloader());
    core::updater::UpdaterSession session(bus, clock);
    session.StartLoad();
    while (auto pause = session.Step()) clock.Sleep(*pause);
    NullBuffer discard;
    std::ostream out(&discard);
    cli::ProgressPrinter printer(out, cli::ProgressStyle::Bar);
    session.StartUpgrade(image);
    while (auto pause = session.Step()) {
      printer.Show(session.View());
      clock.Sleep(*pause);
    }
    if (session.LastOutcome() != core::updater::Outcome::Succeeded) state.SkipWithError("the update failed");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * image.records.size()));
}
BENCHMARK(CliRecords)->Unit(benchmark::kMillisecond);

// The window steps as its timer would, the clock moved by each interval.
struct NoChooser final : gui::FileChooser {
  std::optional<std::filesystem::path> ChooseFile(QWidget*, const QString&, const QString&,
                                                  const QString&) override {
    return std::nullopt;
  }
};

void WindowRecords(benchmark::State& state) {
  const std::size_t records = core::updater::LoadFirmwareImage(ImagePath()).records.size();
  NoChooser chooser;
  for (auto _ : state) {
    platform::ManualClock clock;
    sim::SimBus bus(clock);
    bus.Add(QuickBootloader());
    updater::frmMain window({bus, clock, ImagePath(), chooser});
    window.Load();
    // Exposed, so that the bar's redraws paint as on a screen.
    for (int round = 0; round < 1000 && !window.windowHandle()->isExposed(); ++round) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!window.windowHandle()->isExposed()) state.SkipWithError("the window was not exposed");
    window.RunFlowToEnd();
    window.UpgradeClick();
    window.RunFlowToEnd();
    if (window.ExitStatus() != 0) state.SkipWithError("the update failed");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
}
BENCHMARK(WindowRecords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
