#pragma once

class QWidget;

namespace gui {

// For service controls placed below a window's lower edge: they stay out of
// the focus chain, and assistive technology sees them without any action
// (no press, no focus), so nothing reaches them but code and tests.
void KeepOutOfReach(QWidget* widget);

}  // namespace gui
