#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tovmir {

// The tool's texts and paths are byte strings in the system's encoding; Qt's are QStrings. Every
// conversion between the two goes through these, so that the encoding is chosen in one place.
QString ToQString(std::string_view text);
std::string ToStdString(const QString& text);

}  // namespace tovmir
