/*
 * Parses an address strictly and hands it to the desktop only if valid and https; otherwise it
 * returns silently.
 */
#include "config/gps/desktop_map_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace config::gps {

void DesktopMapOpener::Open(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != QLatin1String("https")) return;
  QDesktopServices::openUrl(address);
}

}  // namespace config::gps
