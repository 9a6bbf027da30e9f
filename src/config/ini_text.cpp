#include "config/ini_text.h"

#include <algorithm>
#include <optional>
#include <vector>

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

// A key's line in a section, its name and value trimmed.
struct KeyLine {
  Line line;
  std::string_view name;
  std::string_view value;
};

// The first section of a name: its header line, its key lines in order, its last non-blank line.
struct Section {
  std::optional<Line> header;
  std::optional<Line> last_filled;
  std::vector<KeyLine> keys;
};

Section FindSection(std::string_view text, std::string_view name) {
  Section found;
  for (std::size_t begin = FirstLineBegin(text); begin < text.size();) {
    const Line line = LineAt(text, begin);
    begin = line.next;
    const std::string_view content = ContentOf(text, line);
    const ParsedLine parsed = Parse(content);
    if (parsed.kind == LineKind::kSection) {
      if (found.header) break;
      if (SameName(parsed.name, name)) found.header = found.last_filled = line;
      continue;
    }
    if (!found.header) continue;
    if (!Trim(content).empty()) found.last_filled = line;
    if (parsed.kind == LineKind::kKey) found.keys.push_back({line, parsed.name, parsed.value});
  }
  return found;
}

const KeyLine* FirstKey(const Section& section, std::string_view key) {
  for (const KeyLine& line : section.keys) {
    if (SameName(line.name, key)) return &line;
  }
  return nullptr;
}

// The line end of added lines: the one the file already uses.
std::string_view LineEndOf(std::string_view text) {
  if (text.find("\r\n") != std::string_view::npos) return "\r\n";
  if (text.find('\r') != std::string_view::npos && text.find('\n') == std::string_view::npos)
    return "\r";
  return "\n";
}

}  // namespace

void ReadIniValues(std::string_view text, std::string_view section,
                   std::span<ProfileEntry> entries) {
  const Section found = FindSection(text, section);
  for (ProfileEntry& entry : entries) {
    if (const KeyLine* line = FirstKey(found, entry.key)) entry.value = Unquote(line->value);
  }
}

std::string WithIniValues(std::string_view text, std::string_view section,
                          std::span<const ProfileEntry> entries) {
  if (entries.empty()) return std::string(text);
  const Section found = FindSection(text, section);

  // A key set twice keeps its first place and takes its last value.
  struct Replaced {
    const KeyLine* line;
    std::string_view value;
  };
  struct Added {
    std::string_view key;
    std::string_view value;
  };
  std::vector<Replaced> replaced;
  std::vector<Added> added;
  for (const ProfileEntry& entry : entries) {
    if (const KeyLine* line = FirstKey(found, entry.key)) {
      const auto same = std::ranges::find(replaced, line, &Replaced::line);
      if (same == replaced.end()) {
        replaced.push_back({line, entry.value});
      } else {
        same->value = entry.value;
      }
    } else {
      const auto same =
          std::ranges::find_if(added, [&](const Added& a) { return SameName(a.key, entry.key); });
      if (same == added.end()) {
        added.push_back({entry.key, entry.value});
      } else {
        same->value = entry.value;
      }
    }
  }
  std::ranges::sort(replaced, {}, [](const Replaced& r) { return r.line->line.begin; });

  std::string result;
  result.reserve(text.size() + 64 * added.size() + 16);
  std::size_t copied = 0;
  const auto copy_to = [&](std::size_t position) {
    result.append(text.substr(copied, position - copied));
    copied = position;
  };
  for (const Replaced& r : replaced) {
    // The stored spelling of the key stays, as the profile functions keep it.
    copy_to(r.line->line.begin);
    result.append(r.line->name).append("=").append(r.value);
    copied = r.line->line.end;
  }
  if (!added.empty()) {
    const std::string_view line_end = LineEndOf(text);
    if (found.header) {
      const Line& last = *found.last_filled;
      copy_to(last.next);
      if (last.next == last.end) result.append(line_end);
    } else {
      copy_to(text.size());
      if (!result.empty() && result.back() != '\n' && result.back() != '\r')
        result.append(line_end);
      result.append("[").append(section).append("]").append(line_end);
    }
    for (const Added& a : added) result.append(a.key).append("=").append(a.value).append(line_end);
  }
  copy_to(text.size());
  return result;
}

}  // namespace tovmir
