#include "ui/qt_text.h"

namespace tovmir {

// POSIX texts are UTF-8. On Windows they are in the ANSI code page, which needs fromLocal8Bit and
// toLocal8Bit here instead.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace tovmir
