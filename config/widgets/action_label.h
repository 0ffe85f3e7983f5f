#pragma once

#include <QLabel>

namespace config::widgets {

// A label that acts, as the position and time labels do: a click of the left
// mouse button, Space or Enter while it has the keyboard focus, or a screen
// reader's Press each emit Activated() once. It takes the focus by Tab and
// by click and then shows a focus frame. Its accessibility interface offers
// Press only while it is enabled and in view, as the push buttons do.
class ActionLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ActionLabel(QWidget* parent = nullptr);

  // What every way of acting on the label does.
  void Activate() { emit Activated(); }

 signals:
  void Activated();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace config::widgets
