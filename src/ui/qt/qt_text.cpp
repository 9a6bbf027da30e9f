#include "ui/qt/qt_text.h"

#include <cstddef>
#include <utility>

namespace tovmir {
namespace {

// A byte that is not part of valid UTF-8 stands for itself as a lone low surrogate, which no
// valid UTF-8 text decodes to: U+DC80 to U+DCFF for the bytes 0x80 to 0xFF.
constexpr char16_t kByteEscape = 0xDC00;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the valid UTF-8 sequence at the start of text, and its length; a length of 0
// where none starts there (overlong forms, surrogates and values past U+10FFFF are not valid).
std::pair<char32_t, std::size_t> DecodeOne(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t minimum = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(byte)) return {0, 0};
    code = (code << 6) | (byte & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

// POSIX names are bytes, mostly UTF-8 but not always: an old archive's "caf\xe9.bin" must reach
// the programmer and the settings file as it came. (On Windows texts are in the ANSI code page,
// which would need fromLocal8Bit and toLocal8Bit here instead.)
QString ToQString(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  while (!text.empty()) {
    const auto [code, length] = DecodeOne(text);
    if (length == 0) {
      result.append(
          QChar(static_cast<char16_t>(kByteEscape | static_cast<unsigned char>(text[0]))));
      text.remove_prefix(1);
    } else {
      if (QChar::requiresSurrogates(code)) {
        result.append(QChar(QChar::highSurrogate(code)));
        result.append(QChar(QChar::lowSurrogate(code)));
      } else {
        result.append(QChar(static_cast<char16_t>(code)));
      }
      text.remove_prefix(length);
    }
  }
  return result;
}

std::string ToStdString(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      AppendUtf8(result, QChar::surrogateToUcs4(unit, text[++i].unicode()));
    } else if (unit >= kByteEscape + 0x80 && unit <= kByteEscape + 0xFF) {
      result += static_cast<char>(unit & 0xFF);
    } else {
      // Any other lone surrogate has no UTF-8 form: it is written as U+FFFD.
      AppendUtf8(result, QChar::isSurrogate(unit) ? char32_t{0xFFFD} : char32_t{unit});
    }
  }
  return result;
}

}  // namespace tovmir
