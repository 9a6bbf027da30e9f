// The command-line mode of the built tool, run as a script would run it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "cli/exit_codes.h"
#include "config/settings.h"
#include "flash/flash_workflow.h"
#include "helpers/eventually.h"
#include "helpers/fake_programmer.h"
#include "helpers/scoped_environment.h"
#include "helpers/temp_folder.h"
#include "platform/image_files_factory.h"
#include "platform/launcher_factory.h"
#include "platform/native_paths.h"

extern char** environ;

namespace tovmir {
namespace {

using testing::FakeRun;
using testing::ReadFakeRuns;
using testing::ReadFile;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::WriteFile;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The window's side of a write: the workflow with the real launcher, ticked until the end.
class WindowWrite final : public StatusLine,
                          public WaitTimer,
                          public FileErrorMessage,
                          public ProgrammerOutput,
                          public ProgrammerWatch {
 public:
  void Run(const Settings& settings) {
    const std::unique_ptr<ProgramLauncher> launcher = MakeProgramLauncher(0);
    const std::unique_ptr<TerminalCloser> closer = MakeTerminalCloser();
    const std::unique_ptr<ImageFiles> files = MakeImageFiles();
    FlashWorkflow workflow({*launcher, *closer, *files, *this, *this, *this, *this, *this}, "/",
                             NativePathSyntax());
    workflow.WriteImage(settings);
    // Ticks until the timer stops, as long as the patience for 10 s lasts.
    const auto give_up =
        std::chrono::steady_clock::now() + testing::Patience(std::chrono::seconds(10));
    while (running_ && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      workflow.ReadProgrammerOutput();
      workflow.PollFlashTool();
    }
  }
  void ShowStatus(const std::string&) override {}
  void Start() override { running_ = true; }
  void Stop() override { running_ = false; }
  void Show() override {}
  void Clear() override {}
  void Append(const std::string&) override {}
  void Watch(const ProcessEvents&) override {}
  void Unwatch() override {}

 private:
  bool running_ = false;
};

class CommandLineRunTest : public ::testing::Test {
 protected:
  CommandLineRunTest() {
    WriteFile(port_, "");
    WriteFile(folder_ / "blink.bin", std::string(1024, '\x5a'));
    settings_ = DefaultSettings();
    settings_.COM = port_;
    settings_.LPC21ISP = testing::kFakeProgrammer;
    settings_.LPCSP = testing::kFakeProgrammer;
    settings_.OBJCOPY = testing::kFakeProgrammer;
    StoreSettings();
  }

  void StoreSettings() {
    const std::string stored = "[TOVMIR]\nCOM=" + settings_.COM +
                               "\nLPC21ISP=" + settings_.LPC21ISP + "\nLPCSP=" + settings_.LPCSP +
                               "\nOBJCOPY=" + settings_.OBJCOPY + "\n";
    WriteFile(settings_file_, stored);
  }

  // The tool with these arguments after --settings, its output caught in files.
  Outcome Tool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {TOVMIR_TOOL, "--settings", settings_file_});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string out = output_ / "out";
    const std::string err = output_ / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return outcome;
    }
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
  }

  std::string Image() const { return folder_ / "blink.bin"; }

  TempFolder folder_;
  TempFolder output_;
  const std::string port_ = folder_ / "ttyFAKE";
  const std::string settings_file_ = folder_ / "tovmir.ini";
  const std::string record_ = output_ / "runs";
  Settings settings_;
};

TEST_F(CommandLineRunTest, WriteStartsTheProgrammerAsTheWindowDoes) {
  const ScopedEnvironment record(testing::kFakeRecordVariable, record_);
  Settings window = settings_;
  window.FILE = Image();
  WindowWrite().Run(window);
  const Outcome outcome = Tool({"--write", Image()});

  const std::vector<FakeRun> runs = ReadFakeRuns(record_);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].arguments, runs[0].arguments);
  EXPECT_EQ(runs[1].folder, runs[0].folder);
  EXPECT_EQ(runs[1].folder + "/", folder_.path());
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_THAT(outcome.err, ::testing::EndsWith("\nWait\nExit code 0: done\nDone 0\n"));
}

TEST_F(CommandLineRunTest, OptionsOverrideTheStoredSettings) {
  const ScopedEnvironment record(testing::kFakeRecordVariable, record_);
  const std::string other_port = output_ / "ttyOTHER";
  WriteFile(other_port, "");
  Tool({"--write", Image(), "--port", other_port, "--baud", "57600"});

  const std::vector<FakeRun> runs = ReadFakeRuns(record_);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments,
            (std::vector<std::string>{testing::kFakeProgrammer, "-control", "-bin", "blink.bin",
                                      other_port, "57600", "12000"}));
}

TEST_F(CommandLineRunTest, TheProgrammersExitCodeComesOut) {
  for (const char* code : {"0", "7", "255"}) {
    const ScopedEnvironment exit_code(testing::kFakeExitCodeVariable, code);
    EXPECT_EQ(Tool({"--write", Image()}).exit_code, std::stoi(code)) << code;
  }
}

TEST_F(CommandLineRunTest, TheProgrammersOutputGoesToStandardOutput) {
  settings_.LPC21ISP = TOVMIR_TALKING_PROGRAMMER;
  StoreSettings();
  const Outcome outcome = Tool({"--write", Image(), "--port", port_});

  EXPECT_EQ(outcome.out, "programmer: -control -bin blink.bin " + port_ + " 115200 12000\n");
  // The tool's own lines go with its messages: the command first, what the code means last.
  EXPECT_THAT(outcome.err, ::testing::StartsWith("Folder: "));
  EXPECT_THAT(outcome.err, ::testing::HasSubstr("\nWait\n"));
  EXPECT_THAT(outcome.err,
              ::testing::EndsWith("Exit code 3: no answer to the crystal frequency\nDone 3\n"));
  EXPECT_EQ(outcome.exit_code, 3);
}

TEST_F(CommandLineRunTest, ConvertRunsObjcopyOnTheRawImage) {
  const ScopedEnvironment record(testing::kFakeRecordVariable, record_);
  const ScopedEnvironment exit_code(testing::kFakeExitCodeVariable, "4");
  const Outcome outcome = Tool({"--convert", Image()});

  const std::vector<FakeRun> runs = ReadFakeRuns(record_);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments.back(), "blink.hex");
  EXPECT_EQ(outcome.err, "Done 4\n");
  EXPECT_EQ(outcome.exit_code, 4);
}

struct MissingCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* programmer;  // nullptr: the fake one
  int exit_code;
  std::string message;  // with "@" for the test's folder
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingInput : public CommandLineRunTest,
                     public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingInput, GivesAClearMessageAndItsCode) {
  const MissingCase& c = GetParam();
  if (c.programmer) settings_.LPC21ISP = c.programmer;
  StoreSettings();
  const ScopedEnvironment record(testing::kFakeRecordVariable, record_);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(argument.front() == '@' ? folder_ / argument.substr(1) : argument);
  }
  const Outcome outcome = Tool(arguments);

  std::string message = c.message;
  if (const std::size_t at = message.find('@'); at != std::string::npos) {
    message.replace(at, 1, folder_.path());
  }
  EXPECT_EQ(outcome.exit_code, c.exit_code);
  EXPECT_THAT(outcome.err, ::testing::EndsWith(message));
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(ReadFakeRuns(record_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingInput,
    ::testing::Values(
        MissingCase{"Image",
                    {"--write", "@gone.bin"},
                    nullptr,
                    kExitNoImage,
                    "tovmir: image not found: @gone.bin\n"},
        MissingCase{"ImageToConvert",
                    {"--convert", "@gone.bin"},
                    nullptr,
                    kExitNoImage,
                    "tovmir: image not found: @gone.bin\n"},
        MissingCase{"SettingsFile",
                    {"--write", "@blink.bin", "--settings", "@gone.ini"},
                    nullptr,
                    kExitNoImage,
                    "tovmir: settings file not found: @gone.ini\n"},
        MissingCase{"Port",
                    {"--write", "@blink.bin", "--port", "@ttyGONE"},
                    nullptr,
                    kExitNoPort,
                    "tovmir: serial port not found: @ttyGONE\n"},
        MissingCase{"NoPortSet",
                    {"--write", "@blink.bin", "--port="},
                    nullptr,
                    kExitNoPort,
                    "tovmir: no serial port: give --port or choose one in the window\n"},
        MissingCase{"Programmer",
                    {"--write", "@blink.bin"},
                    "/nonexistent/lpc21isp",
                    kExitCannotStart,
                    "Error 2\ntovmir: cannot start /nonexistent/lpc21isp: No such file or "
                    "directory\n"},
        MissingCase{"ProgrammerNotSet",
                    {"--write", "@blink.bin"},
                    "",
                    kExitNoImage,
                    "File not found.\ntovmir: no programmer is set: choose its path in the "
                    "window\n"},
        MissingCase{"NotARawImage",
                    {"--convert", "@tovmir.ini"},
                    nullptr,
                    kExitNotBinary,
                    "Not binary.\ntovmir: not a raw image (.bin): nothing to convert\n"},
        MissingCase{"BadCommandLine",
                    {"--write"},
                    nullptr,
                    kExitUsage,
                    "tovmir: --write needs a value\nTry 'tovmir --help'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineRunTest, StoredSettingsAreReadNeverWritten) {
  const std::string before = ReadFile(settings_file_);
  Tool({"--write", Image(), "--baud", "57600"});
  Tool({"--convert", Image()});

  EXPECT_EQ(ReadFile(settings_file_), before);
}

// Scripts and builds have no display.
TEST_F(CommandLineRunTest, VersionAndHelpNeedNoDisplay) {
  const ScopedEnvironment display("DISPLAY", std::nullopt);
  const ScopedEnvironment platform("QT_QPA_PLATFORM", std::nullopt);
  const Outcome version = Tool({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("tovmir ") + TOVMIR_VERSION + "\n");

  const Outcome help = Tool({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--write IMAGE"), std::string::npos);
}

}  // namespace
}  // namespace tovmir
