#pragma once

#include <QJsonObject>
#include <QString>

class QWidget;

namespace gui {

// The window's title, size and every named control with its state, as JSON:
// objectName, class, text, enabled, visible, checked, items, currentIndex,
// geometry (px, relative to the window's client area) and accessibleName.
QJsonObject WindowState(const QWidget& window);
bool DumpWindowState(const QWidget& window, const QString& path);
bool SaveScreenshot(QWidget& window, const QString& path);

}  // namespace gui
