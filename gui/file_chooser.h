#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

class QWidget;

namespace gui {

// Asks the user for a file to open. Windows ask through it, so that tests
// answer in its place.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen file, or nullopt when the user cancelled. `filter` in the
  // platform dialog's form: "Firmware images (*.bin);;All files (*)".
  virtual std::optional<std::filesystem::path> ChooseFile(QWidget* parent, const QString& title,
                                                          const QString& folder, const QString& filter) = 0;
};

// The platform's file dialog.
class DialogFileChooser final : public FileChooser {
 public:
  std::optional<std::filesystem::path> ChooseFile(QWidget* parent, const QString& title,
                                                  const QString& folder, const QString& filter) override;
};

// File names as the system gives them (the command line) are bytes, not
// always valid UTF-8, and QFile::decodeName turns each byte that is not into
// U+FFFD, so that the name no longer names the file. LocalName decodes the
// valid UTF-8 and keeps every other byte b as the lone surrogate U+DC00 + b;
// LocalPath turns such a name (or any other, e.g. a dialog's) back into the
// same bytes: LocalPath(LocalName(bytes)) names the file `bytes` names.
QString LocalName(QByteArrayView bytes);
std::filesystem::path LocalPath(const QString& name);
// The program's arguments after QApplication took its own out of argv, as
// LocalName gives them.
QStringList LocalArguments(int argc, const char* const* argv);

}  // namespace gui
