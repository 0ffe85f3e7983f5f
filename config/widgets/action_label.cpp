/*
 * Draws a text label that can be pressed and describes it to screen readers. Mouse, keyboard and
 * accessibility input all end in Activate(), so Activated() has one source. The constructor
 * installs a factory through which Qt gets the accessible interface; that interface offers Press
 * under the same conditions that doAction() checks.
 */
#include "config/widgets/action_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "gui/reachability.h"

namespace config::widgets {
namespace {

class AccessibleActionLabel final : public QAccessibleWidget {
 public:
  explicit AccessibleActionLabel(ActionLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  // An explicit accessible name wins; without one the label's own text is read out.
  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && text.isEmpty()) text = Label()->text();
    return text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.offscreen = !gui::InView(Label());
    return state;
  }

  QStringList actionNames() const override {
    if (!Acts()) return {};
    return {pressAction()};
  }

  // Checks Acts() again, since the label may have been disabled or scrolled out after
  // actionNames() was read.
  void doAction(const QString& action) override {
    if (Acts() && action == pressAction()) Label()->Activate();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  ActionLabel* Label() const { return static_cast<ActionLabel*>(widget()); }
  bool Acts() const { return Label()->isEnabled() && gui::InView(Label()); }
};

// Qt also asks with the names of base classes; null for those lets it go on looking.
QAccessibleInterface* ActionLabelFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(ActionLabel::staticMetaObject.className())) return nullptr;
  auto* label = qobject_cast<ActionLabel*>(object);
  return label ? new AccessibleActionLabel(label) : nullptr;
}

}  // namespace

ActionLabel::ActionLabel(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // A factory already installed is not added again.
  QAccessible::installFactory(ActionLabelFactory);
}

void ActionLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  Activate();
}

// Auto-repeats are accepted too, so a held key neither acts again nor reaches the parent.
void ActionLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  // A key held down acts once.
  if (!event->isAutoRepeat()) Activate();
}

// The frame is drawn after the text, so it lies on top.
void ActionLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = contentsRect();
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace config::widgets
