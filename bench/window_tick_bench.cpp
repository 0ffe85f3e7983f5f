// The configuration window's Timer tick: a read of the device, the GPS
// stream decoded and shown, and the repaints it asks for, on a simulated
// device whose receiver sends its full stream (10 solutions a second with
// their satellite messages) or is silent. Each iteration is one 10 ms tick
// of a manual clock; the figure to read is the CPU time per tick.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "config/link/link_panel.h"
#include "config/window/frm_main.h"
#include "core/session/device_session.h"
#include "platform/clock.h"
#include "sim/sim_bus.h"
#include "support/scripted_prompter.h"

namespace {

using namespace std::chrono_literals;

// An empty capture: its replay leaves the receiver silent.
std::string SilentCapture() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "quorvel_bench_silent.ubx";
    std::ofstream{file, std::ios::binary};
    return file;
  }();
  return path.string();
}

void Ticks(benchmark::State& state, bool silent) {
  platform::ManualClock clock;
  sim::SimBus bus(clock);
  sim::DeviceConfig device;
  if (silent) device.ubxReplayFile = SilentCapture();
  bus.Add(device);
  core::session::DeviceSession session(bus, clock);
  testing_support::ScriptedPrompter prompter;
  config::window::frmMain window({.session = session, .prompter = prompter, .clock = clock});
  window.Load();
  window.show();
  // Exposed, so that the repaints paint as on a screen.
  for (int round = 0; round < 1000 && !window.windowHandle()->isExposed(); ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!window.windowHandle()->isExposed()) state.SkipWithError("the window was not exposed");
  auto& link = *window.findChild<config::link::LinkPanel*>();
  // Past the receiver's fix and the PLL's lock, to the steady stream.
  for (int tick = 0; tick < 1000; ++tick) {
    clock.Advance(10ms);
    link.PollDevice();
    QCoreApplication::processEvents();
  }
  for (auto _ : state) {
    clock.Advance(10ms);
    link.PollDevice();
    QCoreApplication::processEvents();
  }
  if (!session.Connected()) state.SkipWithError("the device was dropped");
}

void FullStreamTick(benchmark::State& state) {
  Ticks(state, false);
}
BENCHMARK(FullStreamTick)->Unit(benchmark::kMicrosecond);

void SilentTick(benchmark::State& state) {
  Ticks(state, true);
}
BENCHMARK(SilentTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
