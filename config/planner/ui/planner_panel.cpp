#include "config/planner/ui/planner_panel.h"

#include "config/window/frm_main.h"

namespace config::planner::ui {

PlannerPanel::PlannerPanel(window::frmMain& window) : m_window(window) {}

void PlannerPanel::ShowDerivedFrequencies() {}

void PlannerPanel::SetFreqClick() {}

}  // namespace config::planner::ui
