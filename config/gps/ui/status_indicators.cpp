/*
 * Sets the text and background of two labels from the third byte of a read, where bit 0 or bit 1
 * set means a fault. A fault also unhides its label, and nothing here hides it again. Losing the
 * link changes LOL alone.
 */
#include "config/gps/ui/status_indicators.h"

#include <QLabel>

#include "config/window/value_label.h"

namespace config::gps::ui {
namespace {

const QColor kBad(255, 96, 96);
const QColor kGood(192, 255, 192);

void Paint(QLabel* label, const QColor& colour) {
  // Works on a copy of the label's own palette, so its other colours survive.
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

void SetIndicator(QLabel* label, bool bad, const QString& badText, const QString& goodText) {
  if (bad) label->setVisible(true);
  window::ShowValue(label, bad ? badText : goodText);
  Paint(label, bad ? kBad : kGood);
}

}  // namespace

StatusIndicators::StatusIndicators(Controls controls, QObject* parent)
    : QObject(parent), m_controls(controls) {
  setObjectName(QStringLiteral("StatusIndicators"));
}

void StatusIndicators::ShowReports(std::span<const std::uint8_t> reports) {
  // Too short to hold the flags. With flags of 0x02, LOS shows good and LOL bad.
  if (reports.size() < 3) return;
  const std::uint8_t statusFlags = reports[2];
  SetIndicator(m_controls.LOS, (statusFlags & 0x01) != 0, tr("No GPS signal"), tr("GPS signal OK"));
  SetIndicator(m_controls.LOL, (statusFlags & 0x02) != 0, tr("No PLL lock"), tr("PLL lock OK"));
}

void StatusIndicators::ShowLinkLost() {
  m_controls.LOL->setVisible(true);
  Paint(m_controls.LOL, kBad);
}

}  // namespace config::gps::ui
