#pragma once

#include <QString>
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

}  // namespace gui
