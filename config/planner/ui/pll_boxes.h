#pragma once

#include "config/planner/pll_fields.h"

namespace config::window {
struct Controls;
}

namespace config::planner::ui {

// The texts of the eight divider boxes of the "Advanced" panel, and back.
// Writing leaves a box whose text is already right untouched (its caret and
// selection stay).
PllFieldTexts ReadPllBoxes(const window::Controls& controls);
void WritePllBoxes(window::Controls& controls, const PllFieldTexts& texts);

}  // namespace config::planner::ui
