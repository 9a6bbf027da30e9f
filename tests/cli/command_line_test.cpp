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
  CommandLine expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesTheModeAndTheOptions) {
  const std::vector<std::string_view> arguments = Split(GetParam().arguments);
  const CommandLine command = ParseCommandLine(arguments);
  EXPECT_EQ(command.error, GetParam().expected.error);
  EXPECT_EQ(command, GetParam().expected);
}

using enum CommandMode;

CommandLine Write(std::string image) { return {.mode = kWrite, .image = std::move(image)}; }

CommandLine Refused(std::string error) {
  CommandLine command;
  command.error = std::move(error);
  return command;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"Nothing", "", {}},
        // "Open with" in a file manager.
        ParseCase{"BareImage", "/home/u/fw/blink.bin", {.image = "/home/u/fw/blink.bin"}},
        ParseCase{"TwoBareImages", "a.bin b.bin", Refused("unexpected argument: a.bin")},
        ParseCase{"ToolkitOptionsAreNoneOfOurs", "-platform offscreen",
                  Refused("unknown option: -platform")},
        ParseCase{"Help", "--help", {.mode = kHelp}},
        ParseCase{"HelpWinsOverTheRest", "--write a.bin -h --bogus", {.mode = kHelp}},
        ParseCase{"Version", "--version", {.mode = kVersion}},
        ParseCase{"WriteWithStoredSettings", "--write fw/a.hex", Write("fw/a.hex")},
        ParseCase{"WriteWithEveryOption",
                  "--port /dev/ttyACM0 --write a.bin --baud=57600 --osc 14746 --programmer lpcsp "
                  "--checksum --no-crp --no-control --settings=/tmp/t.ini",
                  {.mode = kWrite,
                   .image = "a.bin",
                   .port = "/dev/ttyACM0",
                   .baud = "57600",
                   .osc = "14746",
                   .select = Programmer::kLpcsp,
                   .checksum = true,
                   .crp = false,
                   .control = false,
                   .settings_file = "/tmp/t.ini"}},
        ParseCase{
            "SwitchesOn",
            "--write a.bin --no-checksum --crp --control",
            {.mode = kWrite, .image = "a.bin", .checksum = false, .crp = true, .control = true}},
        ParseCase{
            "LpcispsFurtherOptions",
            "--write a.bin --verify --no-wipe --options=-try5",
            {.mode = kWrite, .image = "a.bin", .verify = true, .wipe = false, .options = "-try5"}},
        ParseCase{"Detect",
                  "--detect --port /dev/ttyUSB0 --wipe",
                  {.mode = kDetect, .port = "/dev/ttyUSB0", .wipe = true}},
        ParseCase{"WriteOnEveryChange",
                  "--watch --write a.bin",
                  {.mode = kWrite, .image = "a.bin", .watch = true}},
        ParseCase{"WatchTakesNoValue",
                  "--write a.bin --watch=yes",
                  {.mode = kWrite, .image = "a.bin", .error = "--watch takes no value"}},
        ParseCase{"WatchWithoutAWrite",
                  "--convert a.bin --watch",
                  {.mode = kConvert,
                   .image = "a.bin",
                   .watch = true,
                   .error = "--watch goes with --write"}},
        ParseCase{"WatchWithADetection",
                  "--detect --watch",
                  {.mode = kDetect, .watch = true, .error = "--watch goes with --write"}},
        ParseCase{"DetectTakesNoValue", "--detect=now", Refused("--detect takes no value")},
        ParseCase{"DetectAndWrite",
                  "--detect --write a.bin",
                  {.mode = kDetect, .error = "give only one of --write, --convert and --detect"}},
        ParseCase{"ProgrammerLpc21isp",
                  "--write a.bin --programmer=lpc21isp",
                  {.mode = kWrite, .image = "a.bin", .select = Programmer::kLpc21isp}},
        ParseCase{"EmptyValueGiven",
                  "--write a.bin --port=",
                  {.mode = kWrite, .image = "a.bin", .port = ""}},
        ParseCase{"ImageBeginningWithADash", "--write -blink.bin", Write("-blink.bin")},
        ParseCase{"Convert", "--convert a.bin", {.mode = kConvert, .image = "a.bin"}},
        ParseCase{"ValueMissingAtTheEnd",
                  "--write a.bin --port",
                  {.mode = kWrite, .image = "a.bin", .error = "--port needs a value"}},
        ParseCase{"OptionTakenForAValue", "--write --port /dev/ttyS0",
                  Refused("--write needs a value")},
        ParseCase{"UnknownProgrammer",
                  "--write a.bin --programmer avrdude",
                  {.mode = kWrite,
                   .image = "a.bin",
                   .error = "--programmer takes lpc21isp or lpcsp, not avrdude"}},
        ParseCase{"BaudThatIsNoNumber",
                  "--write a.bin --baud fast",
                  {.mode = kWrite,
                   .image = "a.bin",
                   .baud = "fast",
                   .error = "--baud takes a decimal number, not 'fast'"}},
        ParseCase{"EmptyBaud",
                  "--write a.bin --baud=",
                  {.mode = kWrite,
                   .image = "a.bin",
                   .baud = "",
                   .error = "--baud takes a decimal number, not ''"}},
        ParseCase{"OscWithAUnit",
                  "--write a.bin --osc=12MHz",
                  {.mode = kWrite,
                   .image = "a.bin",
                   .osc = "12MHz",
                   .error = "--osc takes a decimal number, not '12MHz'"}},
        ParseCase{"SwitchWithAValue",
                  "--write a.bin --crp=1",
                  {.mode = kWrite, .image = "a.bin", .error = "--crp takes no value"}},
        ParseCase{"UnknownOption",
                  "--write a.bin --bogus",
                  {.mode = kWrite, .image = "a.bin", .error = "unknown option: --bogus"}},
        ParseCase{"UnexpectedArgument",
                  "--write a.bin extra",
                  {.mode = kWrite, .image = "a.bin", .error = "unexpected argument: extra"}},
        ParseCase{"TwoActions",
                  "--write a.bin --convert b.bin",
                  {.mode = kWrite,
                   .image = "a.bin",
                   .error = "give only one of --write, --convert and --detect"}},
        ParseCase{"OptionsWithoutAnAction",
                  "--port /dev/ttyUSB0",
                  {.port = "/dev/ttyUSB0",
                   .error = "nothing to do: give --write, --convert or --detect"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovmir
