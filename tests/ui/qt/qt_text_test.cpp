#include <gtest/gtest.h>

#include <string>

#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

struct TextCase {
  const char* name;
  std::string bytes;
  QString shown;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextConversion : public ::testing::TestWithParam<TextCase> {};

// Names are bytes: whatever they hold, the window gives them back byte for byte.
TEST_P(TextConversion, ShowsUtf8AsTextAndGivesEveryByteBack) {
  const TextCase& c = GetParam();
  EXPECT_EQ(ToQString(c.bytes), c.shown);
  EXPECT_EQ(ToStdString(ToQString(c.bytes)), c.bytes);
}

QString Escaped(const QString& before, std::initializer_list<char16_t> bytes,
                const QString& after = {}) {
  QString text = before;
  for (char16_t byte : bytes) text.append(QChar(static_cast<char16_t>(0xDC00 | byte)));
  return text + after;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextConversion,
    ::testing::Values(
        TextCase{"Empty", "", QString()},
        TextCase{"Ascii", "/dev/ttyUSB0", QStringLiteral("/dev/ttyUSB0")},
        TextCase{"Japanese", "/home/u/点滅.bin", QStringLiteral("/home/u/点滅.bin")},
        TextCase{"BeyondTheBasicPlane", "fw/\xF0\x9F\x98\x80.bin", QStringLiteral("fw/😀.bin")},
        TextCase{"Latin1Name", "caf\xE9.bin", Escaped("caf", {0xE9}, ".bin")},
        TextCase{"LoneContinuation", "a\x80z", Escaped("a", {0x80}, "z")},
        TextCase{"CutAtTheEnd", "x\xE7\x82", Escaped("x", {0xE7, 0x82})},
        TextCase{"Overlong", "\xC0\xAF", Escaped("", {0xC0, 0xAF})},
        TextCase{"EncodedSurrogate", "\xED\xA0\x80", Escaped("", {0xED, 0xA0, 0x80})},
        TextCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", Escaped("", {0xF4, 0x90, 0x80, 0x80})},
        TextCase{"ByteFF", "/dev/tty\xFF", Escaped("/dev/tty", {0xFF})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextConversion, WritesALoneSurrogateThatNoByteStandsForAsReplacement) {
  EXPECT_EQ(ToStdString(QString(QChar(char16_t{0xD800}))), "\xEF\xBF\xBD");
  EXPECT_EQ(ToStdString(QString(QChar(char16_t{0xDC7F}))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tovmir
