// The argument strings split by the Windows C runtime's rules (POSIX path syntax): the image name
// comes back as exactly one argument, whatever bytes it holds, and every other value in its place.
//
// Input: a first line "CONTROL COM BAUD OSC TERMBAUD" (blank-separated, quotes dropped: values with
// blanks or quotes are passed on unquoted by design), then the image path, any bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/argument_quoting.h"
#include "flash/command_lines.h"
#include "require.h"

namespace tovmir::fuzzing {
namespace {

using Arguments = std::vector<std::string>;

// The five values of the first line; each blank starts the next, so two in a row give an empty one.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words(5);
  std::size_t word = 0;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      if (word + 1 < words.size()) ++word;
    } else if (c != '"') {
      words[word] += c;
    }
  }
  return words;
}

// Empty values vanish between blanks.
void AddUnlessEmpty(Arguments& arguments, const std::string& value) {
  if (!value.empty()) arguments.push_back(value);
}

// A name beginning with '-' would be an option: it goes from the working folder.
std::string AsFileArgument(const std::string& name) {
  return name.starts_with('-') ? "./" + name : name;
}

void Check(const Settings& settings) {
  const std::string& file = settings.FILE;
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  const std::string bare_name = file.substr(folder.size());
  const std::size_t dot = bare_name.rfind('.');
  const std::string stem = dot == std::string::npos ? bare_name : bare_name.substr(0, dot);
  const bool hex = dot != std::string::npos && bare_name.substr(dot) == ".hex";
  const std::string name = AsFileArgument(bare_name);
  const std::string hex_name = AsFileArgument(stem + ".hex");
  const std::string port = settings.COM.size() > 3 ? settings.COM.substr(3) : "";
  const PathSyntax posix = PathSyntax::Posix();

  Arguments lpc21isp;
  if (settings.CONTROL) lpc21isp.push_back("-control");
  lpc21isp.push_back(hex ? "-hex" : "-bin");
  lpc21isp.push_back(name);
  AddUnlessEmpty(lpc21isp, settings.COM);
  AddUnlessEmpty(lpc21isp, settings.BAUD);
  AddUnlessEmpty(lpc21isp, settings.OSC);
  Require(SplitArguments(Lpc21ispArguments(settings, posix)) == lpc21isp,
          "lpc21isp gets the image name as one argument and the others in their places");

  Arguments lpcsp;
  if (settings.CONTROL) lpcsp.push_back("-C3");
  lpcsp.push_back("-P" + port + ":" + settings.BAUD);
  lpcsp.push_back("-F" + settings.OSC);
  lpcsp.push_back(hex ? name : hex_name);
  Require(SplitArguments(LpcspArguments(settings, posix)) == lpcsp,
          "lpcsp gets the HEX name as one argument and the others in their places");

  const Arguments objcopy = {"-I", "binary", "-O", "ihex", name, hex_name};
  Require(SplitArguments(ObjcopyArguments(file, posix)) == objcopy,
          "objcopy gets the image name and the HEX name as one argument each");

  // The image's folder stands in for the executable's, so that it too may hold any byte.
  Arguments tera_term = {"/BAUD=" + settings.TERMBAUD, "/C=" + port, "/M=" + folder + "tovmir.ttl"};
  Require(SplitArguments(TeraTermArguments(settings, folder, posix)) == tera_term,
          "Tera Term gets the macro file as one argument");
}

}  // namespace
}  // namespace tovmir::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::vector<std::string> words = tovmir::fuzzing::Words(input.substr(0, line_end));
  tovmir::Settings settings;
  settings.CONTROL = words[0] == "1";
  settings.COM = words[1];
  settings.BAUD = words[2];
  settings.OSC = words[3];
  settings.TERMBAUD = words[4];
  if (line_end != std::string_view::npos) settings.FILE = input.substr(line_end + 1);
  tovmir::fuzzing::Check(settings);
  return 0;
}
