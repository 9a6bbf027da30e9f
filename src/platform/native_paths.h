#pragma once

#include <string>

#include "common/path_syntax.h"

namespace tovmir {

// The path syntax of the system the tool runs on: Windows' with the lead bytes of the system's
// ANSI code page, or POSIX's.
const PathSyntax& NativePathSyntax();

// The folder of the running executable, ending with its separator; empty if it can't be found.
std::string ExecutableFolder();

}  // namespace tovmir
