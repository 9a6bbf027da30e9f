#pragma once

#include <string>
#include <string_view>

#include "common/path_syntax.h"

namespace tovmir {

// The path up to and including its last separator; empty when it has none.
std::string FolderPart(std::string_view path, const PathSyntax& syntax);

// The path after its last separator; the whole path when it has none.
std::string NamePart(std::string_view path, const PathSyntax& syntax);

// From the last '.' after the last separator to the end, dot included; empty without such a dot.
std::string ExtensionPart(std::string_view path, const PathSyntax& syntax);

// The path without its extension, followed by extension unchanged.
std::string ChangeExtension(std::string_view path, std::string_view extension,
                            const PathSyntax& syntax);

// The path without the separator at its end. One after a drive colon (C:\ ) stays, and so does a
// separator that is the whole path (a root folder, which has no shorter form).
std::string WithoutTrailingSeparator(std::string_view path, const PathSyntax& syntax);

}  // namespace tovmir
