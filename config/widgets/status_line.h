#pragma once

#include <QObject>
#include <QString>
#include <array>

class QLabel;

namespace config::widgets {

// The status line below the Status frame: what the empty or disabled fields
// alone would not tell. Each subject has at most one message, set while its
// condition holds and cleared when it ends; the line shows them in subject
// order. Always plain text: a message may quote a device's serial number.
class StatusLine final : public QObject {
  Q_OBJECT

 public:
  enum class Subject { Device, Settings, Command, Timecode, Clock, Count };

  StatusLine(QLabel* label, QObject* parent);

  // `whole`, when given, is the message in full for the tooltip (the line
  // shows `message`, e.g. with a long serial number elided).
  void Set(Subject subject, const QString& message, const QString& whole = QString());
  void Clear(Subject subject) { Set(subject, QString()); }
  // `text` cut in the middle to the line's width.
  QString Elided(const QString& text) const;

 private:
  QLabel* m_label;
  std::array<QString, static_cast<std::size_t>(Subject::Count)> m_messages;
  std::array<QString, static_cast<std::size_t>(Subject::Count)> m_wholes;
};

}  // namespace config::widgets
