/*
 * Keeps a label's accessible name in step with its text; MakeValueLabel comes before ShowValue,
 * which reads back the caption stored there.
 */
#include "gui/value_label.h"

#include <QLabel>
#include <QVariant>

namespace gui {
namespace {

constexpr const char* kCaption = "valueCaption";

}  // namespace

void MakeValueLabel(QLabel* label) {
  label->setTextFormat(Qt::PlainText);
  // Saved first, because ShowValue overwrites the accessible name.
  label->setProperty(kCaption, label->accessibleName());
  ShowValue(label, label->text());
}

void ShowValue(QLabel* label, const QString& text) {
  label->setText(text);
  const QString caption = label->property(kCaption).toString();
  const QString value = text.trimmed();
  // Caption "Lock" with text " on " gives "Lock: on"; blank text gives "Lock".
  label->setAccessibleName(value.isEmpty() || value == caption ? caption
                                                               : caption + QStringLiteral(": ") + value);
}

void ShowSelfNamedValue(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

}  // namespace gui
