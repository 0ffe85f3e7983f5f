/*
 * Flags a line edit as wrong and takes the flag off again, with a dynamic property on the box
 * itself as the record of its state.
 */
#include "config/window/input_boxes.h"

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace config::window {
namespace {

constexpr char kInvalidProperty[] = "invalid";

}  // namespace

char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  // QLocale gives the point as a string, so a separator beyond ASCII, such as U+066B, falls
  // through to '.'.
  if (point.size() == 1 && point.at(0).unicode() < 0x80) return static_cast<char>(point.at(0).unicode());
  return '.';
}

void MarkBoxInvalid(QLineEdit* box, const QString& why) {
  box->setProperty(kInvalidProperty, true);
  box->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255, 192, 192); color: black; }"));
  box->setToolTip(why);
  box->selectAll();
}

void ClearBoxMark(QLineEdit* box) {
  // Without this test, a style sheet or tooltip set elsewhere would be wiped from an unmarked box.
  if (!box->property(kInvalidProperty).toBool()) return;
  box->setProperty(kInvalidProperty, false);
  box->setStyleSheet(QString());
  box->setToolTip(QString());
}

}  // namespace config::window
