#include "config/window/status_line.h"

#include <QLabel>
#include <QStringList>

namespace config::window {

StatusLine::StatusLine(QLabel* label, QObject* parent) : QObject(parent), m_label(label) {
  setObjectName(QStringLiteral("StatusLineMessages"));
  m_label->setTextFormat(Qt::PlainText);
}

void StatusLine::Set(Subject subject, const QString& message) {
  m_messages[static_cast<std::size_t>(subject)] = message;
  QStringList shown;
  for (const QString& text : m_messages) {
    if (!text.isEmpty()) shown << text;
  }
  const QString text = shown.join(QLatin1Char(' '));
  m_label->setText(text);
  // A screen reader reads the line by its name: the name carries the text.
  m_label->setAccessibleName(text.isEmpty() ? tr("Status line") : text);
}

}  // namespace config::window
