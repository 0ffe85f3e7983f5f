#pragma once

#include <QObject>
#include <cstdint>
#include <span>

class QLabel;

namespace config::gps::ui {

// The lock indicators LOS and LOL, set from the status byte of the first
// input report of each read.
class StatusIndicators final : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QLabel* LOS;
    QLabel* LOL;
  };

  StatusIndicators(Controls controls, QObject* parent);

  // The reports of one read, each with its report-ID byte; a read that found
  // nothing queued leaves the indicators as they are.
  void ShowReports(std::span<const std::uint8_t> reports);
  // The link is gone: LOL shows red.
  void ShowLinkLost();

 private:
  Controls m_controls;
};

}  // namespace config::gps::ui
