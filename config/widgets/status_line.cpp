#include "config/widgets/status_line.h"

#include <QLabel>
#include <QStringList>
#include <QTextDocument>

namespace config::widgets {

StatusLine::StatusLine(QLabel* label, QObject* parent) : QObject(parent), m_label(label) {
  setObjectName(QStringLiteral("StatusLineMessages"));
  m_label->setTextFormat(Qt::PlainText);
}

void StatusLine::Set(Subject subject, const QString& message, const QString& whole) {
  m_messages[static_cast<std::size_t>(subject)] = message;
  m_wholes[static_cast<std::size_t>(subject)] = whole.isEmpty() ? message : whole;
  QStringList shown;
  QStringList wholes;
  for (std::size_t i = 0; i < m_messages.size(); ++i) {
    if (m_messages[i].isEmpty()) continue;
    shown << m_messages[i];
    wholes << m_wholes[i];
  }
  const QString text = shown.join(QLatin1Char(' '));
  m_label->setText(text);
  // Tooltips are rich text: the whole messages go in escaped.
  const QString tip = wholes.join(QLatin1Char(' '));
  m_label->setToolTip(tip.isEmpty() ? QString() : Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
  // A screen reader reads the line by its name: the name carries the text.
  m_label->setAccessibleName(text.isEmpty() ? tr("Status line") : text);
}

QString StatusLine::Elided(const QString& text) const {
  return m_label->fontMetrics().elidedText(text, Qt::ElideMiddle, m_label->width());
}

}  // namespace config::widgets
