#include "gui/window_capture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace gui {
namespace {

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
  control[QStringLiteral("visible")] = widget.isVisibleTo(&window);
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  control[QStringLiteral("checked")] =
      button && button->isCheckable() ? QJsonValue(button->isChecked()) : QJsonValue(QJsonValue::Null);
  if (const auto* list = qobject_cast<const QComboBox*>(&widget)) {
    QJsonArray items;
    for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
    control[QStringLiteral("items")] = items;
    control[QStringLiteral("currentIndex")] = list->currentIndex();
  } else {
    control[QStringLiteral("items")] = QJsonValue(QJsonValue::Null);
    control[QStringLiteral("currentIndex")] = QJsonValue(QJsonValue::Null);
  }
  const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
  control[QStringLiteral("geometry")] = QJsonObject{{QStringLiteral("x"), origin.x()},
                                                    {QStringLiteral("y"), origin.y()},
                                                    {QStringLiteral("w"), widget.width()},
                                                    {QStringLiteral("h"), widget.height()}};
  control[QStringLiteral("accessibleName")] = widget.accessibleName();
  return control;
}

}  // namespace

QJsonObject WindowState(const QWidget& window) {
  QJsonArray controls;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
    controls.append(ControlState(window, *widget));
  }
  return QJsonObject{{QStringLiteral("title"), window.windowTitle()},
                     {QStringLiteral("width"), window.width()},
                     {QStringLiteral("height"), window.height()},
                     {QStringLiteral("controls"), controls}};
}

bool DumpWindowState(const QWidget& window, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray json = QJsonDocument(WindowState(window)).toJson(QJsonDocument::Indented);
  return file.write(json) == json.size();
}

bool SaveScreenshot(QWidget& window, const QString& path) {
  return window.grab().save(path, "PNG");
}

bool WantsCapture(const ProgramOptions& options) {
  return !options.dumpStateFile.isEmpty() || !options.screenshotFile.isEmpty();
}

int CaptureAndClose(QWidget& window, const ProgramOptions& options, const char* program) {
  QApplication::processEvents();
  int status = 0;
  if (!options.dumpStateFile.isEmpty() && !DumpWindowState(window, options.dumpStateFile)) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(options.dumpStateFile));
    status = 1;
  }
  if (!options.screenshotFile.isEmpty() && !SaveScreenshot(window, options.screenshotFile)) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(options.screenshotFile));
    status = 1;
  }
  window.close();
  return status;
}

}  // namespace gui
