/*
 * Shows Qt's open-file dialog and returns the picked name as a filesystem path.
 */
#include "gui/file_chooser.h"

#include <QFileDialog>

#include "gui/local_names.h"

namespace gui {

std::optional<std::filesystem::path> DialogFileChooser::ChooseFile(QWidget* parent, const QString& title,
                                                                   const QString& folder,
                                                                   const QString& filter) {
  const QString chosen = QFileDialog::getOpenFileName(parent, title, folder, filter);
  // Qt gives a null string on cancel; this keeps it from becoming an empty path.
  if (chosen.isEmpty()) return std::nullopt;
  return LocalPath(chosen);
}

}  // namespace gui
