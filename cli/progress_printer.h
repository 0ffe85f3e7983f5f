#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "core/updater/session.h"

namespace cli {

// How `update` reports its progress.
enum class ProgressStyle {
  Bar,    // a terminal: one line redrawn, "[#####.....]  50%  385/770 records"
  Lines,  // a pipe or file: the phases, then a line at every 10 %
  Json,   // --json: {"event":"phase",...} and {"event":"progress",...} lines
};

// Prints what changed in the view since the last call.
class ProgressPrinter {
 public:
  ProgressPrinter(std::ostream& out, ProgressStyle style) : m_out(out), m_style(style) {}
  void Show(const core::updater::ViewState& view);
  // Ends a bar line.
  void Finish();

 private:
  std::ostream& m_out;
  ProgressStyle m_style;
  std::string m_caption;
  bool m_transferShown = false;  // the transfer's caption was printed
  int m_percent = -1;
  bool m_barOpen = false;
};

}  // namespace cli
