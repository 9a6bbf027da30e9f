#include "common/path_operations.h"

namespace tovmir {
namespace {

// Index of the first byte after the last separator (0 when there is none).
std::size_t NameStart(std::string_view path, const PathSyntax& syntax) {
  for (std::size_t end = path.size(); end > 0; --end) {
    if (syntax.IsSeparatorAt(path, end - 1)) return end;
  }
  return 0;
}

}  // namespace

std::string FolderPart(std::string_view path, const PathSyntax& syntax) {
  return std::string(path.substr(0, NameStart(path, syntax)));
}

std::string NamePart(std::string_view path, const PathSyntax& syntax) {
  return std::string(path.substr(NameStart(path, syntax)));
}

std::string ExtensionPart(std::string_view path, const PathSyntax& syntax) {
  const std::string_view name = path.substr(NameStart(path, syntax));
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string ChangeExtension(std::string_view path, std::string_view extension,
                            const PathSyntax& syntax) {
  const std::size_t stem = path.size() - ExtensionPart(path, syntax).size();
  std::string result(path.substr(0, stem));
  result += extension;
  return result;
}

std::string WithoutTrailingSeparator(std::string_view path, const PathSyntax& syntax) {
  if (path.size() < 2) return std::string(path);
  const std::size_t last = path.size() - 1;
  // ':' separates too, but only a '\' or '/' is a trailing separator.
  const bool trailing = syntax.IsSeparatorAt(path, last) && path[last] != ':';
  const bool after_drive = path[last - 1] == ':' && syntax.IsSeparatorAt(path, last - 1);
  return std::string(trailing && !after_drive ? path.substr(0, last) : path);
}

}  // namespace tovmir
