#include "common/argument_quoting.h"

namespace tovmir {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t CountBackslashes(std::string_view text, std::size_t from) {
  std::size_t count = 0;
  while (from + count < text.size() && text[from + count] == '\\') ++count;
  return count;
}

}  // namespace

std::string QuoteArgument(std::string_view text, const PathSyntax& syntax) {
  std::string quoted = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\' && !syntax.IsTrailByteAt(text, i)) {
      const std::size_t run = CountBackslashes(text, i);
      i += run;
      const bool before_quote = i == text.size() || text[i] == '"';
      quoted.append(before_quote ? 2 * run : run, '\\');
    } else if (text[i] == '"') {
      quoted += "\\\"";
      ++i;
    } else {
      quoted += text[i++];
    }
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> SplitArguments(std::string_view arguments) {
  std::vector<std::string> result;
  std::size_t i = 0;
  for (;;) {
    while (i < arguments.size() && IsBlank(arguments[i])) ++i;
    if (i == arguments.size()) return result;
    std::string argument;
    bool quoted = false;
    while (i < arguments.size() && (quoted || !IsBlank(arguments[i]))) {
      const char c = arguments[i];
      if (c == '\\') {
        const std::size_t run = CountBackslashes(arguments, i);
        i += run;
        if (i < arguments.size() && arguments[i] == '"') {
          argument.append(run / 2, '\\');
          if (run % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(run, '\\');
        }
      } else if (c == '"') {
        quoted = !quoted;
        ++i;
      } else {
        argument += c;
        ++i;
      }
    }
    result.push_back(std::move(argument));
  }
}

}  // namespace tovmir
