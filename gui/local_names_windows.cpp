#include <QCoreApplication>

#include "gui/local_names.h"

namespace gui {

// The command line's arguments reach a Windows program in UTF-16, and
// QCoreApplication takes them from there (GetCommandLineW), without those
// QApplication took as its own.
QString LocalName(QByteArrayView bytes) {
  return QString::fromUtf8(bytes);
}

std::filesystem::path LocalPath(const QString& name) {
  return std::filesystem::path(name.toStdWString());
}

QStringList LocalArguments(int, const char* const*) {
  return QCoreApplication::arguments();
}

}  // namespace gui
