#pragma once

class QLabel;
class QString;

namespace gui {

// A label that shows a value (the device's identity, a lock state, a
// position): its text is plain text, never markup, since it may come from a
// device, and its accessible name carries the value after the label's
// caption ("Made by: ..."), so that a screen reader says what is shown.
void MakeValueLabel(QLabel* label);
void ShowValue(QLabel* label, const QString& text);

}  // namespace gui
