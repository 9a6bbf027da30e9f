#include "config/ini_text.h"

namespace tovmir {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the text: its content and the line end that follows it ("\r\n", "\n", "\r" or none).
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::size_t FirstLineBegin(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

Line LineAt(std::string_view text, std::size_t begin) {
  std::size_t end = begin;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  std::size_t next = end;
  if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
  return {begin, end, next};
}

std::string_view ContentOf(std::string_view text, const Line& line) {
  return text.substr(line.begin, line.end - line.begin);
}

ParsedLine Parse(std::string_view content) {
  const std::string_view trimmed = Trim(content);
  if (trimmed.starts_with('[')) {
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string_view::npos) return {};
    return {LineKind::kSection, Trim(trimmed.substr(1, close - 1)), {}};
  }
  if (trimmed.starts_with(';')) return {};
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return {};
  return {LineKind::kKey, Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Where a section and a key of it stand in the text.
struct Location {
  std::optional<Line> section;      // the section's header line
  std::optional<Line> key;          // the key's line
  std::optional<Line> last_filled;  // the section's last non-blank line
};

Location Locate(std::string_view text, std::string_view section, std::string_view key) {
  Location found;
  for (std::size_t begin = FirstLineBegin(text); begin < text.size();) {
    const Line line = LineAt(text, begin);
    begin = line.next;
    const std::string_view content = ContentOf(text, line);
    const ParsedLine parsed = Parse(content);
    if (parsed.kind == LineKind::kSection) {
      if (found.section) break;
      if (SameName(parsed.name, section)) found.section = found.last_filled = line;
      continue;
    }
    if (!found.section) continue;
    if (!Trim(content).empty()) found.last_filled = line;
    if (parsed.kind == LineKind::kKey && SameName(parsed.name, key)) {
      found.key = line;
      break;
    }
  }
  return found;
}

std::string_view LineEndOf(std::string_view text) {
  return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const Location found = Locate(text, section, key);
  if (!found.key) return std::nullopt;
  return std::string(Unquote(Parse(ContentOf(text, *found.key)).value));
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
  const Location found = Locate(text, section, key);
  const std::string_view line_end = LineEndOf(text);
  std::string result;
  if (found.key) {
    const Line& line = *found.key;
    // The stored spelling of the key stays, as the profile functions keep it.
    const std::string_view name = Parse(ContentOf(text, line)).name;
    result.append(text.substr(0, line.begin)).append(name).append("=").append(value);
    result.append(text.substr(line.end));
    return result;
  }
  if (found.section) {
    const Line& line = *found.last_filled;
    result.append(text.substr(0, line.next));
    if (line.next == line.end) result.append(line_end);
    result.append(key).append("=").append(value).append(line_end);
    result.append(text.substr(line.next));
    return result;
  }
  result.append(text);
  if (!result.empty() && result.back() != '\n' && result.back() != '\r') result.append(line_end);
  result.append("[").append(section).append("]").append(line_end);
  result.append(key).append("=").append(value).append(line_end);
  return result;
}

}  // namespace tovmir
