#include "cli/progress_printer.h"

#include <nlohmann/json.hpp>

namespace cli {
namespace {

const char* PhaseName(core::updater::Phase phase) {
  switch (phase) {
    case core::updater::Phase::Idle:
      return "idle";
    case core::updater::Phase::Switching:
      return "switching";
    case core::updater::Phase::WaitingForBootloader:
      return "waiting_for_bootloader";
    case core::updater::Phase::Transfer:
      return "transfer";
    case core::updater::Phase::Finishing:
      return "finishing";
    case core::updater::Phase::Done:
      return "done";
  }
  return "?";
}

}  // namespace

void ProgressPrinter::Show(const core::updater::ViewState& view) {
  // A line for each caption a flow shows; the idle caption (a device already
  // in its bootloader keeps it until the transfer) is none.
  if (view.button != m_caption && view.button != core::updater::kIdleCaption &&
      view.phase != core::updater::Phase::Idle && view.problem.empty()) {
    m_caption = view.button;
    m_transferShown = view.phase == core::updater::Phase::Transfer;
    Finish();
    if (m_style == ProgressStyle::Json) {
      m_out << nlohmann::json{{"event", "phase"}, {"phase", PhaseName(view.phase)}, {"caption", view.button}}
                   .dump()
            << '\n';
    } else {
      m_out << view.button << '\n';
    }
    m_out.flush();
  }
  // The progress once the transfer's caption is out, so that no empty bar
  // stands before it.
  if (view.phase != core::updater::Phase::Transfer || !m_transferShown || view.recordTotal < 2) return;
  // Out of the whole records, so that the last one shows 100 %.
  const std::uint32_t records = view.recordTotal - 1;
  const int percent = static_cast<int>(100ull * view.recordsSent / records);
  switch (m_style) {
    case ProgressStyle::Bar:
      if (percent == m_percent) return;
      {
        const int filled = percent / 5;
        m_out << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(20 - filled), '.') << "] " << percent << "%  "
              << view.recordsSent << "/" << records << " records" << std::flush;
        m_barOpen = true;
      }
      break;
    case ProgressStyle::Lines:
      // A line each time a tenth is passed.
      if (percent >= 10 && percent / 10 != m_percent / 10) {
        m_out << percent / 10 * 10 << "% (" << view.recordsSent << " of " << records << " records)\n"
              << std::flush;
      }
      break;
    case ProgressStyle::Json:
      if (percent == m_percent) return;
      m_out << nlohmann::json{{"event", "progress"},
                              {"sent", view.recordsSent},
                              {"records", records},
                              {"percent", percent}}
                   .dump()
            << '\n'
            << std::flush;
      break;
  }
  m_percent = percent;
}

void ProgressPrinter::Finish() {
  if (!m_barOpen) return;
  m_out << '\n' << std::flush;
  m_barOpen = false;
}

}  // namespace cli
