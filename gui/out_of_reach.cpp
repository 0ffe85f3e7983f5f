#include "gui/out_of_reach.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace gui {
namespace {

constexpr char kOutOfReachProperty[] = "outOfReach";

// A plain widget interface: with no focus policy it offers no action at all.
QAccessibleInterface* OutOfReachInterface(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->property(kOutOfReachProperty).toBool()) return nullptr;
  const QAccessible::Role role = qobject_cast<QAbstractButton*>(widget) ? QAccessible::Button
                                 : qobject_cast<QLineEdit*>(widget)     ? QAccessible::EditableText
                                                                        : QAccessible::Client;
  return new QAccessibleWidget(widget, role, widget->accessibleName());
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
  // An interface made while the widget was built (its caption's change event)
  // would keep its actions: drop it, so that the next query gets ours.
  if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
      cached != nullptr && cached->actionInterface() != nullptr &&
      !cached->actionInterface()->actionNames().isEmpty()) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
  }
}

}  // namespace gui
