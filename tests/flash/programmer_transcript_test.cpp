#include "flash/programmer_transcript.h"

#include <gtest/gtest.h>

namespace tovmir {
namespace {

struct ClosingCase {
  const char* name;
  Programmer programmer;
  std::uint32_t code;
  const char* line;
};

class ClosingLines : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingLines, CarryTheCodeAndWhatItMeansWhereKnown) {
  EXPECT_EQ(ClosingLine(GetParam().programmer, GetParam().code), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ClosingLines,
    ::testing::Values(
        ClosingCase{"Lpc21ispDone", Programmer::Lpc21isp, 0, "Exit code 0: done\n"},
        ClosingCase{"Lpc21ispNoAnswer", Programmer::Lpc21isp, 1,
                    "Exit code 1: no answer from the part, or the image could not be read\n"},
        ClosingCase{"Lpc21ispNoPort", Programmer::Lpc21isp, 2,
                    "Exit code 2: the serial port could not be opened, or the part did not "
                    "synchronise\n"},
        ClosingCase{"Lpc21ispUnknownCode", Programmer::Lpc21isp, 99, "Exit code 99\n"},
        ClosingCase{"LpcspCodesAreNotRead", Programmer::Lpcsp, 1, "Exit code 1\n"},
        ClosingCase{"Stopped", Programmer::Lpcsp, 143,
                    "Exit code 143: ended by signal 15 (SIGTERM)\n"},
        ClosingCase{"Killed", Programmer::Lpc21isp, 137,
                    "Exit code 137: ended by signal 9 (SIGKILL)\n"},
        ClosingCase{"UnnamedSignal", Programmer::Lpc21isp, 138,
                    "Exit code 138: ended by signal 10\n"},
        ClosingCase{"AllBitsSet", Programmer::Lpc21isp, 0xFFFFFFFF, "Exit code 4294967295\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpeningLines, ShowTheFolderAndEachArgumentAsTheProgramReceivesIt) {
  EXPECT_EQ(
      OpeningLines("/usr/bin/lpc21isp", R"(-bin "my blink.bin" it\"s /dev/ttyUSB0)", "/tmp/a/"),
      "Folder: /tmp/a/\nCommand: /usr/bin/lpc21isp -bin 'my blink.bin' 'it\"s' /dev/ttyUSB0\n");
  EXPECT_EQ(OpeningLines("lpcsp", R"(-F12000 "" "it's")", ""),
            "Folder: .\nCommand: lpcsp -F12000 '' 'it'\\''s'\n");
}

TEST(NotStartedLine, CarriesTheReason) { EXPECT_EQ(NotStartedLine(2), "Not started: error 2\n"); }

}  // namespace
}  // namespace tovmir
