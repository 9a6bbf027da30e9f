#include <unistd.h>

#include <string>

#include "common/path_operations.h"
#include "platform/native_paths.h"

namespace tovmir {

const PathSyntax& NativePathSyntax() {
  static const PathSyntax syntax = PathSyntax::Posix();
  return syntax;
}

std::string ExecutableFolder() {
  std::string target(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
  target.resize(static_cast<std::size_t>(length));
  return FolderPart(target, NativePathSyntax());
}

}  // namespace tovmir
