/*
 * Reduces the locale's decimal point to one ASCII character: ',' stays ',', while U+066B becomes
 * '.'.
 */
#include "config/widgets/input_boxes.h"

#include <QLocale>
#include <QString>

namespace config::widgets {
char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() < 0x80) return static_cast<char>(point.at(0).unicode());
  return '.';
}

}  // namespace config::widgets
