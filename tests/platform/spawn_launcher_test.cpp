#include "platform/launcher_factory.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "helpers/eventually.h"
#include "helpers/fake_programmer.h"
#include "helpers/scoped_environment.h"
#include "helpers/temp_folder.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;
using testing::Eventually;
using testing::FakeRun;
using ::testing::IsEmpty;
using testing::kFakeProgrammer;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::WriteFile;
using Arguments = std::vector<std::string>;

// What /proc says of a process; none when there is no such process (any more).
struct ProcessStatus {
  char state = '?';  // R, S, Z, ...
  long parent = 0;
  long group = 0;
};

std::optional<ProcessStatus> StatusOf(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The name in parentheses may hold blanks; the fields after it are state, parent, group.
  std::istringstream rest(text.substr(text.rfind(')') + 1));
  ProcessStatus status;
  rest >> status.state >> status.parent >> status.group;
  return status;
}

std::vector<long> ZombieChildren() {
  std::vector<long> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<ProcessStatus> status = StatusOf(std::stol(name));
    if (status && status->state == 'Z' && status->parent == getpid()) {
      zombies.push_back(std::stol(name));
    }
  }
  return zombies;
}

bool IsZombie(long pid) {
  const std::optional<ProcessStatus> status = StatusOf(pid);
  return status && status->state == 'Z';
}

// Runs in a folder of its own with the fake programmer's records going there, and a bin/ folder
// on PATH that holds the fake programmer as "tovmir-fake-tool".
class SpawnLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_ / "bin");
    std::filesystem::create_directory(folder_ / "work");
    std::filesystem::create_symlink(kFakeProgrammer, folder_ / "bin/tovmir-fake-tool");
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override { std::filesystem::current_path(tool_folder_); }

  std::unique_ptr<Process> Launch(const std::string& file, const std::string& parameters = "",
                                  const std::string& directory = "") {
    return launcher_->LaunchTool(file, parameters, directory);
  }

  // The one run recorded, once it has been.
  FakeRun OnlyRun() const {
    EXPECT_TRUE(Eventually([&] { return !testing::ReadFakeRuns(record_).empty(); }))
        << "the program recorded no run";
    const std::vector<FakeRun> runs = testing::ReadFakeRuns(record_);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? FakeRun{} : runs.front();
  }

  const std::filesystem::path tool_folder_ = std::filesystem::current_path();
  TempFolder folder_;
  const std::string record_ = folder_ / "runs";
  const ScopedEnvironment record_variable_{testing::kFakeRecordVariable, record_};
  const ScopedEnvironment path_variable_{
      "PATH", folder_ / "bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "")};
  const std::unique_ptr<ProgramLauncher> launcher_ = MakeProgramLauncher(0);
};

struct FileCase {
  const char* name;
  std::string file;
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class FindsTheProgram : public SpawnLauncherTest, public ::testing::WithParamInterface<FileCase> {};

// The child runs in work/, where no bin/ lies: a relative name must be taken from the tool's
// folder, not from the child's.
TEST_P(FindsTheProgram, AndRunsItInTheGivenFolder) {
  const std::unique_ptr<Process> process = Launch(GetParam().file, "x", folder_ / "work/");
  ASSERT_TRUE(process) << "error " << launcher_->LastError();
  EXPECT_TRUE(process->Wait(std::nullopt));

  const FakeRun run = OnlyRun();
  EXPECT_EQ(run.arguments, (Arguments{GetParam().file, "x"}));
  EXPECT_EQ(run.folder, std::filesystem::canonical(folder_ / "work").string());
}

INSTANTIATE_TEST_SUITE_P(Files, FindsTheProgram,
                         ::testing::Values(FileCase{"BareNameOnPath", "tovmir-fake-tool"},
                                           FileCase{"RelativePath", "bin/tovmir-fake-tool"},
                                           FileCase{"DotRelativePath", "./bin/tovmir-fake-tool"},
                                           FileCase{"AbsolutePath", kFakeProgrammer}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnLauncherTest, EmptyFolderRunsItInTheToolsCurrentFolder) {
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);
  EXPECT_TRUE(process->Wait(std::nullopt));
  EXPECT_EQ(OnlyRun().folder, std::filesystem::current_path().string());
}

struct ArgumentCase {
  const char* name;
  std::string parameters;
  Arguments expected;  // after argv[0]
};

void PrintTo(const ArgumentCase& row, std::ostream* out) { *out << row.name; }

class PassesTheArguments : public SpawnLauncherTest,
                           public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(PassesTheArguments, SplitAsTheWindowsRuntimeSplitsThem) {
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer, GetParam().parameters);
  ASSERT_TRUE(process);
  EXPECT_TRUE(process->Wait(std::nullopt));

  Arguments expected = GetParam().expected;
  expected.insert(expected.begin(), kFakeProgrammer);
  EXPECT_EQ(OnlyRun().arguments, expected);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out")) << "a shell ran the line";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PassesTheArguments,
    ::testing::Values(
        ArgumentCase{"Empty", "", {}},
        ArgumentCase{"Lpc21isp",
                     R"(-control -bin "blink.bin" COM3 115200 12000)",
                     {"-control", "-bin", "blink.bin", "COM3", "115200", "12000"}},
        ArgumentCase{"NamesWithBlanks",
                     R"(-I binary "my fw/blink 2.bin" "my fw/blink 2.hex")",
                     {"-I", "binary", "my fw/blink 2.bin", "my fw/blink 2.hex"}},
        ArgumentCase{"BackslashesAreLiteral",
                     R"(/M="C:\tools dir\tovmir.ttl" a\\b)",
                     {"/M=C:\\tools dir\\tovmir.ttl", "a\\\\b"}},
        ArgumentCase{"EscapedQuotes", R"("say \"hi\"" x\"y)", {"say \"hi\"", "x\"y"}},
        ArgumentCase{"BackslashBeforeClosingQuote", R"("ends in\\" next)", {"ends in\\", "next"}},
        ArgumentCase{"ShellCharactersAreText",
                     "$HOME;echo `id` | >out *",
                     {"$HOME;echo", "`id`", "|", ">out", "*"}},
        ArgumentCase{"TabsAndRunsOfBlanks", " a \t  b ", {"a", "b"}},
        ArgumentCase{"Utf8Name", "\"日本 語.hex\"", {"日本 語.hex"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::string file;
  std::string directory;
  std::uint32_t error;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class RefusesToStart : public SpawnLauncherTest,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RefusesToStart, GivingNoneAndTheReason) {
  WriteFile(folder_ / "plain.txt", "not a program\n");
  WriteFile(folder_ / "bin/tovmir-not-executable", "#!/bin/sh\n");

  EXPECT_EQ(Launch(GetParam().file, "x", GetParam().directory), nullptr);
  EXPECT_EQ(launcher_->LastError(), GetParam().error);
  EXPECT_THAT(testing::ReadFakeRuns(record_), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesToStart,
    ::testing::Values(FailureCase{"MissingFile", "./missing", "", ENOENT},
                      FailureCase{"BareNameNotOnPath", "tovmir-no-such-program", "", ENOENT},
                      FailureCase{"EmptyName", "", "", ENOENT},
                      FailureCase{"NotExecutable", "./plain.txt", "", EACCES},
                      FailureCase{"NotExecutableOnPath", "tovmir-not-executable", "", EACCES},
                      FailureCase{"Folder", "./bin", "", EACCES},
                      FailureCase{"MissingFolder", kFakeProgrammer, "no-such-folder/", ENOENT}),
    [](const auto& info) { return std::string(info.param.name); });

class ReportsTheExitCode : public SpawnLauncherTest,
                           public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ReportsTheExitCode, AgainAndAgain) {
  const ScopedEnvironment code(testing::kFakeExitCodeVariable, std::to_string(GetParam()));
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);
  EXPECT_TRUE(process->Wait(std::nullopt));
  EXPECT_EQ(process->ExitCode(), GetParam());
  EXPECT_EQ(process->ExitCode(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Codes, ReportsTheExitCode, ::testing::Values(0u, 1u, 255u));

TEST_F(SpawnLauncherTest, ProgramKilledBySignalGives128PlusItsNumber) {
  const ScopedEnvironment delay(testing::kFakeDelayVariable, "30000");
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);
  ASSERT_EQ(kill(static_cast<pid_t>(OnlyRun().pid), SIGKILL), 0);

  EXPECT_TRUE(process->Wait(std::nullopt));
  EXPECT_EQ(process->ExitCode(), 137u);
}

TEST_F(SpawnLauncherTest, ShortWaitTellsRunningFromEnded) {
  const ScopedEnvironment delay(testing::kFakeDelayVariable, "300");
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);

  EXPECT_FALSE(process->Wait(1ms));
  EXPECT_TRUE(process->Wait(std::nullopt));
  EXPECT_TRUE(process->Wait(1ms));
  EXPECT_TRUE(process->Wait(0ms));
}

TEST_F(SpawnLauncherTest, FirstShortWaitAfterTheEndSaysEnded) {
  const ScopedEnvironment code(testing::kFakeExitCodeVariable, "7");
  const std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);
  const long pid = OnlyRun().pid;
  ASSERT_TRUE(Eventually([&] { return IsZombie(pid); }));

  EXPECT_TRUE(process->Wait(1ms));
  EXPECT_EQ(process->ExitCode(), 7u);
  EXPECT_FALSE(StatusOf(pid)) << "the ended child was not reaped";
  EXPECT_TRUE(process->Wait(1ms));
}

TEST_F(SpawnLauncherTest, HandleDroppedWhileRunningLeavesTheProgramRunningAndNoZombie) {
  const ScopedEnvironment delay(testing::kFakeDelayVariable, "500");
  std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);
  const long pid = OnlyRun().pid;

  process.reset();
  const std::optional<ProcessStatus> status = StatusOf(pid);
  ASSERT_TRUE(status);
  EXPECT_NE(status->state, 'Z') << "dropping the handle ended the program";

  EXPECT_TRUE(Eventually([&] { return !StatusOf(pid); })) << "the ended program was not reaped";
  EXPECT_THAT(ZombieChildren(), IsEmpty());
}

TEST_F(SpawnLauncherTest, HandleDroppedAfterTheEndWithoutAWaitLeavesNoZombie) {
  std::unique_ptr<Process> process = Launch(kFakeProgrammer);
  ASSERT_TRUE(process);
  const long pid = OnlyRun().pid;
  ASSERT_TRUE(Eventually([&] { return IsZombie(pid); }));

  process.reset();
  EXPECT_FALSE(StatusOf(pid));
}

TEST_F(SpawnLauncherTest, ProgramOutlivesTheToolInAGroupOfItsOwnWithInputFromDevNull) {
  const ScopedEnvironment delay(testing::kFakeDelayVariable, "30000");
  const pid_t tool = fork();
  ASSERT_NE(tool, -1);
  if (tool == 0) {
    // The short-lived tool: it starts the program and ends at once.
    _exit(Launch(kFakeProgrammer) ? 0 : 1);
  }
  int tool_status = 0;
  ASSERT_EQ(waitpid(tool, &tool_status, 0), tool);
  ASSERT_TRUE(WIFEXITED(tool_status) && WEXITSTATUS(tool_status) == 0);

  const long pid = OnlyRun().pid;
  const std::optional<ProcessStatus> status = StatusOf(pid);
  ASSERT_TRUE(status) << "the program ended with the tool";
  EXPECT_NE(status->state, 'Z');
  EXPECT_EQ(status->group, pid);
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/0"), "/dev/null");
  kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
}  // namespace tovmir
