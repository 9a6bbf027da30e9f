// Any bytes as a path, in the Windows syntax with code page 932 and in the POSIX syntax: the parts
// make the path again, and the name starts after the last separator found by reading the path
// character by character from its start.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/path_operations.h"
#include "helpers/code_page_932.h"
#include "require.h"

namespace tovmir::fuzzing {
namespace {

bool IsCodePage932SecondByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Where the name begins in a Windows path: a lead byte and a second byte are one character, and
// only a '\' or ':' that is a character of its own separates.
std::size_t WindowsNameStart(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (testing::IsCodePage932LeadByte(byte) && i + 1 < path.size() &&
        IsCodePage932SecondByte(static_cast<unsigned char>(path[i + 1]))) {
      ++i;
    } else if (byte == '\\' || byte == ':') {
      start = i + 1;
    }
  }
  return start;
}

std::size_t PosixNameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

void CheckParts(std::string_view path, const PathSyntax& syntax, std::size_t name_start) {
  const std::string folder = FolderPart(path, syntax);
  const std::string name = NamePart(path, syntax);
  const std::string extension = ExtensionPart(path, syntax);
  Require(folder + name == path, "FolderPart followed by NamePart is the path");
  Require(folder.size() == name_start, "the name starts after the last separator character");
  Require(name.ends_with(extension), "ExtensionPart is a suffix of NamePart");
  Require(extension.empty() ? name.find('.') == std::string::npos : extension.rfind('.') == 0,
          "the extension runs from the name's last dot");
  Require(ChangeExtension(path, extension, syntax) == path,
          "changing the extension to itself gives the path");
  const std::string hex = ChangeExtension(path, ".hex", syntax);
  Require(FolderPart(hex, syntax) == folder && ExtensionPart(hex, syntax) == ".hex",
          "a changed extension keeps the folder and is the new extension");
}

}  // namespace
}  // namespace tovmir::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovmir::fuzzing;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  CheckParts(path, tovmir::testing::WindowsSyntax932(), WindowsNameStart(path));
  CheckParts(path, tovmir::PathSyntax::Posix(), PosixNameStart(path));
  return 0;
}
