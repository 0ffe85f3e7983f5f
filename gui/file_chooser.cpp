#include "gui/file_chooser.h"

#include <QFile>
#include <QFileDialog>

namespace gui {

std::optional<std::filesystem::path> DialogFileChooser::ChooseFile(QWidget* parent, const QString& title,
                                                                   const QString& folder,
                                                                   const QString& filter) {
  const QString chosen = QFileDialog::getOpenFileName(parent, title, folder, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return LocalPath(chosen);
}

std::filesystem::path LocalPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

}  // namespace gui
