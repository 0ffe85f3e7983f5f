#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace gui {

// On POSIX systems, file names as the system gives them (the command line)
// are bytes, not always valid UTF-8, and QFile::decodeName turns each byte
// that is not into U+FFFD, so that the name no longer names the file.
// LocalName decodes the valid UTF-8 and keeps every other byte b as the lone
// surrogate U+DC00 + b; LocalPath turns such a name (or any other, e.g. a
// dialog's) back into the same bytes: LocalPath(LocalName(bytes)) names the
// file `bytes` names. On Windows names are UTF-16: LocalName reads UTF-8,
// LocalPath gives the name's UTF-16, and the arguments come from the wide
// command line (local_names_windows.cpp).
QString LocalName(QByteArrayView bytes);
std::filesystem::path LocalPath(const QString& name);
// The program's arguments after QApplication took its own out of argv, as
// LocalName gives them.
QStringList LocalArguments(int argc, const char* const* argv);

}  // namespace gui
