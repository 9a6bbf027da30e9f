#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovmir {
namespace {

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start < line.size();) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

struct ParseCase {
  const char* name;
  const char* arguments;
  CommandMode mode;
  const char* image;
  const char* port;  // nullptr: not given
  const char* baud;
  int select;  // -1: not given
  const char* settings_file;
  const char* error;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesTheModeAndTheOptions) {
  const ParseCase& c = GetParam();
  const std::vector<std::string_view> arguments = Split(c.arguments);
  const CommandLine command = ParseCommandLine(arguments);

  EXPECT_EQ(command.error, c.error);
  EXPECT_EQ(command.mode, c.mode);
  EXPECT_EQ(command.image, c.image);
  EXPECT_EQ(command.port, c.port ? std::optional<std::string>(c.port) : std::nullopt);
  EXPECT_EQ(command.baud, c.baud ? std::optional<std::string>(c.baud) : std::nullopt);
  EXPECT_EQ(command.select, c.select >= 0 ? std::optional<std::int32_t>(c.select) : std::nullopt);
  EXPECT_EQ(command.settings_file,
            c.settings_file ? std::optional<std::string>(c.settings_file) : std::nullopt);
}

using enum CommandMode;
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"Nothing", "", kWindow, "", nullptr, nullptr, -1, nullptr, ""},
        // Arguments that aren't the tool's own are the toolkit's, such as "-platform offscreen".
        ParseCase{"ToolkitOptions", "-platform offscreen", kWindow, "", nullptr, nullptr, -1,
                  nullptr, ""},
        ParseCase{"Help", "--help", kHelp, "", nullptr, nullptr, -1, nullptr, ""},
        ParseCase{"HelpWinsOverTheRest", "--write a.bin -h --bogus", kHelp, "", nullptr, nullptr,
                  -1, nullptr, ""},
        ParseCase{"Version", "--version", kVersion, "", nullptr, nullptr, -1, nullptr, ""},
        ParseCase{"WriteWithStoredSettings", "--write fw/a.hex", kWrite, "fw/a.hex", nullptr,
                  nullptr, -1, nullptr, ""},
        ParseCase{"WriteWithEveryOption",
                  "--port /dev/ttyACM0 --write a.bin --baud=57600 --programmer lpcsp "
                  "--settings=/tmp/t.ini",
                  kWrite, "a.bin", "/dev/ttyACM0", "57600", 1, "/tmp/t.ini", ""},
        ParseCase{"ProgrammerLpc21isp", "--write a.bin --programmer=lpc21isp", kWrite, "a.bin",
                  nullptr, nullptr, 0, nullptr, ""},
        ParseCase{"EmptyValueGiven", "--write a.bin --port=", kWrite, "a.bin", "", nullptr, -1,
                  nullptr, ""},
        ParseCase{"Convert", "--convert a.bin", kConvert, "a.bin", nullptr, nullptr, -1, nullptr,
                  ""},
        ParseCase{"ValueMissingAtTheEnd", "--write a.bin --port", kWindow, "a.bin", nullptr,
                  nullptr, -1, nullptr, "--port needs a value"},
        ParseCase{"OptionTakenForAValue", "--write --port /dev/ttyS0", kWindow, "", nullptr,
                  nullptr, -1, nullptr, "--write needs a value"},
        ParseCase{"UnknownProgrammer", "--write a.bin --programmer avrdude", kWindow, "a.bin",
                  nullptr, nullptr, -1, nullptr,
                  "--programmer takes lpc21isp or lpcsp, not avrdude"},
        ParseCase{"UnknownArgument", "--write a.bin extra", kWindow, "a.bin", nullptr, nullptr, -1,
                  nullptr, "unknown argument: extra"},
        ParseCase{"TwoActions", "--write a.bin --convert b.bin", kWindow, "a.bin", nullptr, nullptr,
                  -1, nullptr, "give only one of --write and --convert"},
        ParseCase{"OptionsWithoutAnAction", "--port /dev/ttyUSB0", kWindow, "", "/dev/ttyUSB0",
                  nullptr, -1, nullptr, "nothing to do: give --write or --convert"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovmir
