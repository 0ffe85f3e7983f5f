#include "gui/out_of_reach.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace gui {
namespace {

constexpr char kOutOfReachProperty[] = "outOfReach";

// A plain widget interface: with no focus policy it offers no action at all.
QAccessibleInterface* OutOfReachInterface(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->property(kOutOfReachProperty).toBool()) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::NoRole, widget->accessibleName());
}

}  // namespace

void KeepOutOfReach(QWidget* widget) {
  static const bool installed = [] {
    QAccessible::installFactory(OutOfReachInterface);
    return true;
  }();
  (void)installed;
  widget->setProperty(kOutOfReachProperty, true);
  widget->setFocusPolicy(Qt::NoFocus);
}

}  // namespace gui
