/*
 * Turns a live window into a JSON description of its named controls and a PNG picture, then closes
 * it. CaptureAndClose drives the work: it lets waiting events run and hands the window to
 * DumpWindowState and SaveScreenshot, which build their bytes in memory and pass them to the
 * shared WriteFile. A failure comes back as false with its reason in a string, and ends as a line
 * on stderr and status 1.
 */
#include "gui/window_capture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "gui/local_names.h"
#include "platform/open_file.h"
#include "platform/utf8_path.h"

namespace gui {
namespace {

// The first class that matches decides which property counts as the text; a widget of any other
// class gives an empty one.
QString TextOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
  if (auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  if (auto* list = qobject_cast<const QComboBox*>(&widget)) return list->currentText();
  return {};
}

QJsonObject ControlState(const QWidget& window, const QWidget& widget) {
  QJsonObject control;
  control[QStringLiteral("objectName")] = widget.objectName();
  control[QStringLiteral("class")] = QString::fromLatin1(widget.metaObject()->className());
  control[QStringLiteral("text")] = TextOf(widget);
  control[QStringLiteral("enabled")] = widget.isEnabled();
  // Asked relative to the window, so a control counts as visible even while the window itself is
  // not shown, and also when it lies outside the client area.
  control[QStringLiteral("visible")] = widget.isVisibleTo(&window);
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  // Null marks a control that cannot be checked, so that false always means an unchecked one.
  control[QStringLiteral("checked")] =
      button && button->isCheckable() ? QJsonValue(button->isChecked()) : QJsonValue(QJsonValue::Null);
  if (const auto* list = qobject_cast<const QComboBox*>(&widget)) {
    QJsonArray items;
    for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
    control[QStringLiteral("items")] = items;
    control[QStringLiteral("currentIndex")] = list->currentIndex();
  } else {
    // The keys are written for every class, so a reader finds the same fields in each control.
    // Null differs from an empty list, which is a combo box without entries.
    control[QStringLiteral("items")] = QJsonValue(QJsonValue::Null);
    control[QStringLiteral("currentIndex")] = QJsonValue(QJsonValue::Null);
  }
  // mapTo needs the window to be an ancestor of the widget, which holds because WindowState passes
  // only its descendants.
  const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
  control[QStringLiteral("geometry")] = QJsonObject{{QStringLiteral("x"), origin.x()},
                                                    {QStringLiteral("y"), origin.y()},
                                                    {QStringLiteral("w"), widget.width()},
                                                    {QStringLiteral("h"), widget.height()}};
  control[QStringLiteral("accessibleName")] = widget.accessibleName();
  control[QStringLiteral("accessibleDescription")] = widget.accessibleDescription();
  return control;
}

// Writes `bytes` to the file the name's bytes name (gui::LocalPath); the
// close is checked too, since a full disk may refuse only the buffered rest.
bool WriteFile(const QString& name, const QByteArray& bytes, std::string& error) {
  const std::filesystem::path path = LocalPath(name);
  std::FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file) ==
                       static_cast<std::size_t>(bytes.size());
  // Kept before fclose, which runs even after a failed write to release the file and may overwrite
  // errno.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  // The first failure gives the reason: a short write reports the saved number, while a write that
  // went through but failed on closing reports the errno of fclose.
  error = std::strerror(written ? errno : writeErrno);
  return false;
}

}  // namespace

QJsonObject WindowState(const QWidget& window) {
  QJsonArray controls;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    // The search goes through all levels of children. Unnamed widgets could not be told apart in
    // the dump, and names starting with "qt_" belong to Qt's internal parts.
    if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
    controls.append(ControlState(window, *widget));
  }
  return QJsonObject{{QStringLiteral("title"), window.windowTitle()},
                     {QStringLiteral("width"), window.width()},
                     {QStringLiteral("height"), window.height()},
                     {QStringLiteral("controls"), controls}};
}

bool DumpWindowState(const QWidget& window, const QString& path, std::string& error) {
  return WriteFile(path, QJsonDocument(WindowState(window)).toJson(QJsonDocument::Indented), error);
}

bool SaveScreenshot(QWidget& window, const QString& path, std::string& error) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Encoding into memory first means that a picture that cannot be made leaves an existing file at
  // `path` untouched.
  if (!window.grab().save(&buffer, "PNG")) {
    error = "the picture cannot be made";
    return false;
  }
  return WriteFile(path, png, error);
}

bool WantsCapture(const ProgramOptions& options) {
  return !options.dumpStateFile.isEmpty() || !options.screenshotFile.isEmpty();
}

int CaptureAndClose(QWidget& window, const ProgramOptions& options, const char* program) {
  // Lets queued show, resize and layout events take effect first, so that the captured state and
  // geometry are current.
  QApplication::processEvents();
  int status = 0;
  // Records the failure without returning, so a failed dump does not prevent the screenshot; two
  // failures give two messages and still status 1.
  const auto fail = [&](const QString& path, const std::string& error) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, platform::Utf8Text(LocalPath(path)).c_str(),
                 error.c_str());
    status = 1;
  };
  std::string error;
  if (!options.dumpStateFile.isEmpty() && !DumpWindowState(window, options.dumpStateFile, error))
    fail(options.dumpStateFile, error);
  if (!options.screenshotFile.isEmpty() && !SaveScreenshot(window, options.screenshotFile, error))
    fail(options.screenshotFile, error);
  window.close();
  return status;
}

}  // namespace gui
