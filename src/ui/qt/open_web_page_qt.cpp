#include "ui/qt/open_web_page_qt.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui/qt/qt_text.h"

namespace tovmir {

void OpenWebPage(const std::string& address) {
  QDesktopServices::openUrl(QUrl(ToQString(address)));
}

}  // namespace tovmir
