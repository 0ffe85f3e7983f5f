#pragma once

#include "core/planner/pll_fields.h"

class QLineEdit;

namespace config::planner {

// The eight divider boxes of the "Advanced" panel.
struct PllBoxes {
  QLineEdit* GPS;
  QLineEdit* N31;
  QLineEdit* N2_HS;
  QLineEdit* N2_LS;
  QLineEdit* N1_HS;
  QLineEdit* NC1_LS;
  QLineEdit* NC2_LS;  // hidden
  QLineEdit* BW;
};

// The texts of the boxes, and back. Writing leaves a box whose text is
// already right untouched (its caret and selection stay).
core::planner::PllFieldTexts ReadPllBoxes(const PllBoxes& boxes);
void WritePllBoxes(const PllBoxes& boxes, const core::planner::PllFieldTexts& texts);

}  // namespace config::planner
