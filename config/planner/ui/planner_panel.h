#pragma once

namespace config::window {
class frmMain;
}

namespace config::planner::ui {

// The output frequency controls: the search, the divider fields and the write.
class PlannerPanel {
 public:
  explicit PlannerPanel(window::frmMain& window);

  void ShowDerivedFrequencies();
  void SetFreqClick();

 private:
  window::frmMain& m_window;
};

}  // namespace config::planner::ui
