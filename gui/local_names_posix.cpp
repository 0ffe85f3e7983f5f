#include <QFile>

#include "gui/local_names.h"

namespace gui {

namespace {

// The lone surrogates that stand for a byte of a name that is not UTF-8.
constexpr char16_t kByteEscape = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// The length of the UTF-8 sequence that `lead` starts; 0 when it starts none.
qsizetype SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

QString LocalName(QByteArrayView bytes) {
  if (bytes.isValidUtf8()) return QFile::decodeName(bytes.toByteArray());
  QString name;
  for (qsizetype i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const qsizetype length = SequenceLength(lead);
    if (length > 0 && i + length <= bytes.size() && bytes.sliced(i, length).isValidUtf8()) {
      name += QString::fromUtf8(bytes.sliced(i, length));
      i += length;
    } else {
      name += QChar(static_cast<char16_t>(kByteEscape + lead));
      ++i;
    }
  }
  return name;
}

std::filesystem::path LocalPath(const QString& name) {
  QByteArray bytes;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    // A low surrogate after a high one is half of a character, not a byte.
    const bool escape =
        unit >= kFirstEscape && unit <= kLastEscape && (i == 0 || !name[i - 1].isHighSurrogate());
    if (!escape) continue;
    bytes += QFile::encodeName(name.sliced(runStart, i - runStart));
    bytes += static_cast<char>(unit - kByteEscape);
    runStart = i + 1;
  }
  bytes += QFile::encodeName(name.sliced(runStart));
  return std::filesystem::path(bytes.toStdString());
}

QStringList LocalArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(LocalName(argv[i]));
  return arguments;
}

}  // namespace gui
