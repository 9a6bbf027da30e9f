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
        ClosingCase{"Lpc21ispDone", Programmer::kLpc21isp, 0, "Exit code 0: done\n"},
        ClosingCase{"Lpc21ispNoAnswer", Programmer::kLpc21isp, 1,
                    "Exit code 1: no answer from the part, or the image could not be read: is "
                    "the board in its boot loader? (its ISP pin low during reset, or \"control "
                    "DTR/RTS\" ticked where the board is wired for it)\n"},
        ClosingCase{"Lpc21ispNoPort", Programmer::kLpc21isp, 2,
                    "Exit code 2: the serial port could not be opened, or the part did not "
                    "synchronise\n"},
        ClosingCase{"Lpc21ispUnknownCode", Programmer::kLpc21isp, 99, "Exit code 99\n"},
        ClosingCase{"LpcspCodesAreNotRead", Programmer::kLpcsp, 1, "Exit code 1\n"},
        ClosingCase{"Stopped", Programmer::kLpcsp, 143,
                    "Exit code 143: ended by signal 15 (SIGTERM)\n"},
        ClosingCase{"Killed", Programmer::kLpc21isp, 137,
                    "Exit code 137: ended by signal 9 (SIGKILL)\n"},
        ClosingCase{"StoppedOnWindows", Programmer::kLpc21isp, 0xC000013A,
                    "Exit code 3221225786: ended by Stop or Ctrl+C (STATUS_CONTROL_C_EXIT)\n"},
        ClosingCase{"UnnamedSignal", Programmer::kLpc21isp, 138,
                    "Exit code 138: ended by signal 10\n"},
        // 128 + N for N = 1..64 only.
        ClosingCase{"BelowTheSignals", Programmer::kLpcsp, 128, "Exit code 128\n"},
        ClosingCase{"LastSignal", Programmer::kLpcsp, 192, "Exit code 192: ended by signal 64\n"},
        ClosingCase{"AllBitsSet", Programmer::kLpc21isp, 0xFFFFFFFF, "Exit code 4294967295\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpeningLines, ShowTheFolderAndEachArgumentAsTheProgramReceivesIt) {
  EXPECT_EQ(
      OpeningLines("/usr/bin/lpc21isp", R"(-bin "my blink.bin" it\"s /dev/ttyUSB0)", "/tmp/a/"),
      "Folder: /tmp/a/\nCommand: /usr/bin/lpc21isp -bin 'my blink.bin' 'it\"s' /dev/ttyUSB0\n");
  EXPECT_EQ(OpeningLines("lpcsp", R"(-F12000 "" "it's")", ""),
            "Folder: .\nCommand: lpcsp -F12000 '' 'it'\\''s'\n");
}

TEST(NotStartedLine, NamesTheProgramAndTheReason) {
  EXPECT_EQ(NotStartedLine("lpcsp", "No such file or directory", 2),
            "Not started: lpcsp: No such file or directory (error 2)\n");
}

TEST(OutcomeLines, CloseAProgramThatEndedOrDidNotStart) {
  EXPECT_EQ(
      OutcomeLines({.kind = Outcome::Kind::kEnded, .programmer = Programmer::kLpc21isp, .code = 0}),
      "Exit code 0: done\n");
  // objcopy's codes have no meanings of their own; a signal still has one.
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kEnded, .tool = Tool::kConverter, .code = 1}),
            "Exit code 1\n");
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kEnded, .tool = Tool::kConverter, .code = 137}),
            "Exit code 137: ended by signal 9 (SIGKILL)\n");
  EXPECT_EQ(
      OutcomeLines({.kind = Outcome::Kind::kEnded, .tool = Tool::kConverter, .code = 0xC000013A}),
      "Exit code 3221225786: ended by Stop or Ctrl+C (STATUS_CONTROL_C_EXIT)\n");
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kNotStarted,
                          .tool = Tool::kConverter,
                          .code = 13,
                          .program = "objcopy",
                          .reason = "Permission denied"}),
            "Not started: objcopy: Permission denied (error 13)\n");
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kNoPort}), "");
}

TEST(OutcomeLines, SayWhetherAWriteThatLpc21ispVerifiedMatched) {
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kEnded, .code = 0, .verify = true}),
            "Exit code 0: done, and the flash verified against the image\n");
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kEnded, .code = 6, .verify = true}),
            "Exit code 6: writing the data failed; the flash was not verified\n");
  EXPECT_EQ(OutcomeLines({.kind = Outcome::Kind::kEnded, .code = 143, .verify = true}),
            "Exit code 143: ended by signal 15 (SIGTERM); the flash was not verified\n");
}

}  // namespace
}  // namespace tovmir
