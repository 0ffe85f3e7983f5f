#pragma once

#include <QJsonObject>
#include <QString>
#include <string>

#include "gui/program_options.h"

class QWidget;

namespace gui {

// The window's title, size and every named control with its state, as JSON:
// objectName, class, text, enabled, visible, checked, items, currentIndex,
// geometry (px, relative to the window's client area), accessibleName and
// accessibleDescription.
QJsonObject WindowState(const QWidget& window);
// Write to the file `path` names (its bytes kept, gui::LocalPath); false, with
// the reason in `error` ("No space left on device"), when the file cannot be
// opened, written or closed.
bool DumpWindowState(const QWidget& window, const QString& path, std::string& error);
bool SaveScreenshot(QWidget& window, const QString& path, std::string& error);

// --dump-state and --screenshot: asked for on the command line.
bool WantsCapture(const ProgramOptions& options);
// Writes the state dump and the screenshot the options ask for, then closes
// the window. 0, or 1 (with a message naming `program`) when a file could
// not be written (its name and the reason).
int CaptureAndClose(QWidget& window, const ProgramOptions& options, const char* program);

}  // namespace gui
