/*
 * Gives a line edit an error look and takes it off again, with a dynamic property on the box
 * itself as the record that it is marked.
 */
#include "gui/box_mark.h"

#include <QLineEdit>
#include <QString>
#include <QVariant>

namespace gui {
namespace {

constexpr char kInvalidProperty[] = "invalid";

}  // namespace

void MarkBoxInvalid(QLineEdit* box, const QString& why) {
  box->setProperty(kInvalidProperty, true);
  box->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255, 192, 192); color: black; }"));
  box->setToolTip(why);
  box->setAccessibleDescription(why);
  box->selectAll();
}

void ClearBoxMark(QLineEdit* box) {
  // A box without the mark is left alone, so a style sheet or tooltip of its own survives.
  if (!box->property(kInvalidProperty).toBool()) return;
  box->setProperty(kInvalidProperty, false);
  box->setStyleSheet(QString());
  box->setToolTip(QString());
  box->setAccessibleDescription(QString());
}

}  // namespace gui
