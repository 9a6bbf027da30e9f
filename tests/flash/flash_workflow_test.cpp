#include "flash/flash_workflow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "helpers/fake_launcher.h"
#include "helpers/fake_port_check.h"
#include "helpers/recording_host.h"
#include "helpers/temp_folder.h"
#include "platform/file_time.h"
#include "platform/native_paths.h"
#include "platform/system.h"

namespace tovmir {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// What the stand-ins saw, in order: launches, stops, close requests, status texts, the timer and
// the patcher's message.
using Events = std::vector<std::string>;

class FakeCloser final : public TerminalCloser {
 public:
  explicit FakeCloser(Events& events) : events_(events) {}
  void AskToClose(const std::string& title) override { events_.push_back("close " + title); }

 private:
  Events& events_;
};

constexpr std::int32_t kOldStamp = 0x50210000;    // 2020-01-01 00:00:00
constexpr std::int32_t kOlderStamp = 0x4EC10000;  // 2019-06-01 00:00:00
const std::string kImage(1024, '\x11');
const std::string kLpc21ispLaunch =
    R"(launch lpc21isp -control -bin "blink.bin" COM3 115200 12000)";
const std::string kObjcopyLaunch = R"(launch objcopy -I binary -O ihex "blink.bin" "blink.hex")";

class FlashWorkflowTest : public ::testing::Test {
 protected:
  FlashWorkflowTest() {
    settings_.COM = "COM3";
    settings_.LPC21ISP = "lpc21isp";
    settings_.LPCSP = "lpcsp";
    settings_.OBJCOPY = "objcopy";
    settings_.TERATERM = "ttermpro";
    settings_.FILE = image_;
    // objcopy writes the HEX file now, so it is newer than the image, whose stamp is old.
    launcher_.ends_at_once["objcopy"] = 0;
    launcher_.actions["objcopy"] = [this] { WriteFile(hex_, ":00000001FF\n"); };
  }

  void GiveImage(std::int32_t stamp = kOldStamp, const std::string& contents = kImage) {
    WriteFile(image_, contents);
    ASSERT_TRUE(SetFileTimeStamp(image_, stamp));
  }
  void GiveHex(std::int32_t stamp) {
    WriteFile(hex_, ":00000001FF\n");
    ASSERT_TRUE(SetFileTimeStamp(hex_, stamp));
  }
  bool ImagePatched() const { return ReadFile(image_) != kImage; }
  void Tick() {
    if (host_.watching()) workflow_.PollFlashTool();
  }
  testing::FakeProcessState& Launched(std::size_t index) { return launcher_.Launched(index); }
  Events After(std::size_t first) const { return Events(events_.begin() + first, events_.end()); }

  TempFolder folder_;
  const std::string image_ = folder_ / "blink.bin";
  const std::string hex_ = folder_ / "blink.hex";
  Settings settings_ = DefaultSettings();
  Events events_;
  testing::FakeLauncher launcher_{&events_};
  FakeCloser closer_{events_};
  testing::FakePortCheck ports_;
  testing::RecordingHost host_{&events_};
  std::unique_ptr<ImageFiles> files_ = MakeImageFiles();
  FlashWorkflow workflow_{
      {launcher_, closer_, *files_, ports_, host_}, "/opt/tovmir/", NativePathSyntax()};
};

TEST_F(FlashWorkflowTest, Lpc21ispGetsTheRawImageAsItIsWhenNoPatchIsAsked) {
  GiveImage();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(kLpc21ispLaunch, "timer on", "status Wait"));
  EXPECT_EQ(launcher_.launches.at(0).directory, folder_.path());
  EXPECT_EQ(launcher_.launches.at(0).output, ToolOutput::Captured);
  EXPECT_FALSE(ImagePatched());
}

// What the window's progress goes by: the programmer and the bytes that the image puts into the
// flash; a detection writes none.
struct StartCase {
  const char* name;
  Programmer programmer;
  std::string image;  // blink.bin, or blink.hex when it is a HEX text
  bool detect;
  std::uint64_t image_bytes;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class ProgrammerStart : public FlashWorkflowTest,
                        public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgrammerStart, TellsTheProgrammerAndTheImagesBytes) {
  const StartCase& c = GetParam();
  settings_.SELECT = c.programmer;
  if (c.image.starts_with(':')) {
    WriteFile(hex_, c.image);
    settings_.FILE = hex_;
  } else {
    GiveImage(kOldStamp, c.image);
  }
  if (c.detect) {
    workflow_.DetectPart(settings_);
  } else {
    workflow_.WriteImage(settings_);
  }
  ASSERT_EQ(host_.starts.size(), 1u);
  EXPECT_EQ(host_.starts[0].tool, Tool::kProgrammer);
  EXPECT_EQ(host_.starts[0].programmer, c.programmer);
  EXPECT_EQ(host_.starts[0].image_bytes, c.image_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgrammerStart,
    ::testing::Values(StartCase{"RawImage", Programmer::kLpc21isp, kImage, false, 1024},
                      // 16 bytes at 0x0000 and 4 at 0x10000; the other records hold none.
                      StartCase{"HexImage", Programmer::kLpc21isp,
                                ":020000040000FA\n"
                                ":10000000000102030405060708090A0B0C0D0E0F78\n"
                                ":020000040001F9\n"
                                ":04000000DEADBEEFC4\n"
                                ":00000001FF\n",
                                false, 20},
                      StartCase{"Lpcsp", Programmer::kLpcsp,
                                ":10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n", false,
                                16},
                      StartCase{"Detection", Programmer::kLpc21isp, kImage, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// lpcsp's options are not known here: it is asked to verify nothing.
TEST_F(FlashWorkflowTest, VerifyingWriteSaysSoAtItsEnd) {
  GiveImage();
  settings_.VERIFY = true;
  for (const Programmer programmer : {Programmer::kLpc21isp, Programmer::kLpcsp}) {
    settings_.SELECT = programmer;
    GiveHex(kOldStamp + 2);
    workflow_.WriteImage(settings_);
    launcher_.processes.back()->ended = true;
    Tick();
    ASSERT_FALSE(host_.outcomes.empty());
    EXPECT_EQ(host_.outcomes.back().kind, Outcome::Kind::kEnded);
    EXPECT_EQ(host_.outcomes.back().verify, programmer == Programmer::kLpc21isp);
  }
}

TEST_F(FlashWorkflowTest, ProgrammerIsPolledUntilItEnds) {
  GiveImage();
  workflow_.WriteImage(settings_);
  Tick();
  Tick();
  EXPECT_EQ(events_.back(), "status Wait");
  Launched(0).ended = true;
  Launched(0).exit_code = 3;
  Tick();
  Tick();
  EXPECT_THAT(After(events_.size() - 2), ElementsAre("timer off", "status Done 3"));
}

TEST_F(FlashWorkflowTest, LpcspWithFreshHexSkipsTheConversionAndSaysSo) {
  GiveImage(kOldStamp);
  GiveHex(kOldStamp + 2);  // two seconds later
  settings_.SELECT = Programmer::kLpcsp;
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch lpcsp -C3 -P3:115200 -F12000 "blink.hex")", "timer on",
                                   "status Wait"));
  EXPECT_FALSE(ImagePatched());
  EXPECT_THAT(host_.pane,
              ::testing::StartsWith("blink.hex is newer than blink.bin: not converted again.\n"));
}

TEST_F(FlashWorkflowTest, LpcspWithoutHexPatchesAndConvertsFirst) {
  GiveImage();
  settings_.SELECT = Programmer::kLpcsp;
  settings_.CHECKSUM = true;
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(kObjcopyLaunch, "status Done 0",
                                   R"(launch lpcsp -C3 -P3:115200 -F12000 "blink.hex")", "timer on",
                                   "status Wait"));
  EXPECT_EQ(launcher_.launches.at(0).directory, folder_.path());
  EXPECT_EQ(launcher_.launches.at(1).directory, folder_.path());
  EXPECT_TRUE(ImagePatched());
  EXPECT_EQ(FileTimeStamp(image_), kOldStamp);
  EXPECT_THAT(host_.pane, ::testing::StartsWith("Patched blink.bin: checksum written to word 7\n"));
}

// A HEX file that some other build left beside the image must not be written in its place.
struct NotBinaryCase {
  const char* name;
  const char* file;
  Programmer select;
  bool crp;
};

class NotBinaryImages : public FlashWorkflowTest,
                        public ::testing::WithParamInterface<NotBinaryCase> {};

TEST_P(NotBinaryImages, AreNotConvertedAndNothingIsWrittenWhereTheyNeedIt) {
  settings_.SELECT = GetParam().select;
  settings_.CRP = GetParam().crp;
  settings_.FILE = folder_ / GetParam().file;
  WriteFile(settings_.FILE, kImage);
  WriteFile(folder_ / "BLINK.hex", ":00000001FF\n");
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre("status Not binary."));
  EXPECT_EQ(ReadFile(settings_.FILE), kImage);
  EXPECT_THAT(host_.pane, EndsWith(": nothing written.\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotBinaryImages,
    ::testing::Values(NotBinaryCase{"UpperCaseBinForLpcsp", "BLINK.BIN", Programmer::kLpcsp, false},
                      NotBinaryCase{"OtherNameForLpcsp", "blink.img", Programmer::kLpcsp, false},
                      NotBinaryCase{"OtherNameToPatch", "BLINK.BIN", Programmer::kLpc21isp, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowTest, Lpc21ispWritesAnOtherNameRawWhenNothingIsAsked) {
  settings_.FILE = folder_ / "blink.img";
  WriteFile(settings_.FILE, kImage);
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch lpc21isp -control -bin "blink.img" COM3 115200 12000)",
                                   "timer on", "status Wait"));
}

TEST_F(FlashWorkflowTest, ElfImageIsConvertedFromItsSectionsAndNeverPatched) {
  const std::string elf = std::string(
                              "\x7F"
                              "ELF\x01\x01\x01",
                              7) +
                          std::string(200, '\x22');
  settings_.FILE = folder_ / "blink.axf";
  WriteFile(settings_.FILE, elf);
  settings_.CHECKSUM = true;
  settings_.CRP = true;
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_,
              ElementsAre(R"(launch objcopy -O ihex "blink.axf" "blink.hex")", "status Done 0",
                          R"(launch lpc21isp -control -hex "blink.hex" COM3 115200 12000)",
                          "timer on", "status Wait"));
  EXPECT_EQ(ReadFile(settings_.FILE), elf);
  EXPECT_THAT(host_.pane,
              HasSubstr("blink.axf is an ELF file: Add CheckSum and Add CRP1 patch raw images "
                        "only.\n"));
}

// An ELF file is never patched, so its fresh HEX file lacks nothing that was ticked.
TEST_F(FlashWorkflowTest, FreshHexOfAnElfImageIsNotMadeAgainForATickedPatch) {
  settings_.FILE = folder_ / "blink.axf";
  WriteFile(settings_.FILE, "\177ELF" + std::string(200, '\x22'));
  ASSERT_TRUE(SetFileTimeStamp(settings_.FILE, kOldStamp));
  GiveHex(kOldStamp + 2);
  settings_.CHECKSUM = true;
  settings_.CRP = true;
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre()) << "objcopy was started";
  EXPECT_EQ(host_.pane, "blink.hex is newer than blink.axf: not converted again.\n");
}

TEST_F(FlashWorkflowTest, TickedPatchGoesThroughTheHexFileForLpc21isp) {
  GiveImage();
  settings_.CRP = true;
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(kObjcopyLaunch, "status Done 0",
                                   R"(launch lpc21isp -control -hex "blink.hex" COM3 115200 12000)",
                                   "timer on", "status Wait"));
  EXPECT_TRUE(ImagePatched());
}

// The patcher keeps the image's time: a patch ticked after a conversion would else never reach
// the HEX file.
TEST_F(FlashWorkflowTest, FreshHexIsMadeAgainWhenTheImageLacksThePatchAsked) {
  GiveImage(kOldStamp);
  GiveHex(kOldStamp + 2);
  settings_.CRP = true;
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre(kObjcopyLaunch, "status Done 0"));
  EXPECT_THAT(host_.pane, ::testing::StartsWith("blink.hex is newer than blink.bin, but blink.bin "
                                                "lacks the patch asked for: converted again.\n"));

  events_.clear();
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre()) << "patched and converted: nothing left to do";
}

TEST_F(FlashWorkflowTest, EmptyFileStillClosesTheTerminalFirst) {
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch ttermpro /BAUD=9600 /C=3 /M="/opt/tovmir/tovmir.ttl")",
                                   "close COM3:9600baud - Tera Term VT", "status File not found."));
  EXPECT_TRUE(Launched(0).released);
}

TEST_F(FlashWorkflowTest, MissingImageIsFileNotFoundBeforeAnythingStarts) {
  settings_.SELECT = Programmer::kLpcsp;
  GiveHex(kOldStamp);
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre("status File not found."));
  EXPECT_EQ(host_.pane, "Cannot read the image " + image_ + ": there is no such file.\n");
}

TEST_F(FlashWorkflowTest, EmptyLpcspPathRunsTheConversionThenFindsNoProgrammer) {
  GiveImage();
  settings_.SELECT = Programmer::kLpcsp;
  settings_.LPCSP.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(kObjcopyLaunch, "status Done 0", "status File not found."));
  EXPECT_FALSE(host_.watching());
  EXPECT_THAT(host_.pane, EndsWith("No programmer is set: choose the path of lpcsp.\n"));
}

// A double click or a second Enter must not end a flash midway, nor take its port.
TEST_F(FlashWorkflowTest, WhileAProgrammerRunsTheActionsStartNothingAndStopNothing) {
  GiveImage();
  workflow_.WriteImage(settings_);
  const std::size_t started = events_.size();
  workflow_.WriteImage(settings_);
  workflow_.ConvertImage(settings_);
  workflow_.OpenTerminal(settings_);
  EXPECT_THAT(After(started), ElementsAre()) << "nothing started, stopped or shown";
  EXPECT_THAT(host_.pane, EndsWith("A write is running: Stop ends it.\n"
                                   "A write is running: Stop ends it.\n"
                                   "A write is running: Stop ends it.\n"));
  EXPECT_FALSE(Launched(0).stopped);

  Launched(0).ended = true;
  Launched(0).exit_code = 5;
  Tick();
  EXPECT_THAT(After(started), ElementsAre("timer off", "status Done 5"));
}

TEST_F(FlashWorkflowTest, FailedLaunchNamesTheProgramAndTheReasonAndWatchesNothing) {
  GiveImage();
  settings_.LPC21ISP = "missing";
  launcher_.failures["missing"] = 2;
  workflow_.WriteImage(settings_);
  EXPECT_EQ(events_.back(), "status Error 2");
  EXPECT_FALSE(host_.watching());
  EXPECT_THAT(host_.pane, EndsWith("Not started: missing: No such file or directory (error 2)\n"));
}

TEST_F(FlashWorkflowTest, PaneShowsTheCommandTheTextAsItComesAndTheExitCode) {
  GiveImage();
  host_.pane = "left from the last write\n";
  workflow_.WriteImage(settings_);
  EXPECT_EQ(host_.pane, "Folder: " + folder_.path() +
                            "\nCommand: lpc21isp -control -bin blink.bin COM3 115200 12000\n");
  ASSERT_TRUE(host_.watching());
  const std::string opening = host_.pane;

  Launched(0).output = "Synchronizing";
  workflow_.ReadProgrammerOutput();
  Launched(0).output = "...";
  workflow_.ReadProgrammerOutput();
  EXPECT_EQ(host_.pane, opening + "Synchronizing...");

  // The last dots ended no line: the closing line starts one of its own.
  Launched(0).output = ". no answer";
  Launched(0).ended = true;
  Launched(0).exit_code = 1;
  Tick();
  EXPECT_THAT(host_.pane, ::testing::StartsWith(opening + "Synchronizing.... no answer\nExit code "
                                                          "1: no answer from the part"));
  EXPECT_EQ(events_.back(), "status Done 1");
  EXPECT_FALSE(host_.watching());
}

TEST_F(FlashWorkflowTest, StopEndsTheProgrammerAndItsEndIsReportedAsAnyOther) {
  GiveImage();
  workflow_.WriteImage(settings_);
  workflow_.Stop();
  Tick();
  EXPECT_THAT(After(events_.size() - 3), ElementsAre("stop", "timer off", "status Done 143"));
  // Nothing runs any more: a second Stop asks nothing.
  workflow_.Stop();
  EXPECT_EQ(events_.back(), "status Done 143");
}

TEST_F(FlashWorkflowTest, ObjcopysTextGoesToThePaneAndTheTerminalKeepsItsOwn) {
  GiveImage();
  launcher_.writes["objcopy"] = "objcopy: warning: nothing much\n";
  workflow_.ConvertImage(settings_);
  workflow_.OpenTerminal(settings_);
  ASSERT_EQ(launcher_.launches.size(), 2u);
  EXPECT_EQ(launcher_.launches[0].output, ToolOutput::Captured);
  EXPECT_EQ(launcher_.launches[1].output, ToolOutput::Own);
  EXPECT_EQ(host_.pane, "Folder: " + folder_.path() +
                            "\nCommand: objcopy -I binary -O ihex blink.bin blink.hex\n"
                            "objcopy: warning: nothing much\nExit code 0\n");
}

TEST_F(FlashWorkflowTest, ExitCodeIsShownUnsigned) {
  GiveImage();
  workflow_.WriteImage(settings_);
  Launched(0).ended = true;
  Launched(0).exit_code = 0xFFFFFFFF;
  Tick();
  EXPECT_EQ(events_.back(), "status Done 4294967295");
}

TEST_F(FlashWorkflowTest, ConvertingAnUnchangedImageTwiceConvertsOnce) {
  GiveImage();
  settings_.CHECKSUM = true;
  workflow_.ConvertImage(settings_);
  const Events after_first = events_;
  const std::string patched = ReadFile(image_);
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(after_first, ElementsAre(kObjcopyLaunch, "status Done 0"));
  EXPECT_EQ(events_, after_first);
  EXPECT_EQ(ReadFile(image_), patched);
}

TEST_F(FlashWorkflowTest, EqualStampsAreNotFresh) {
  GiveImage(kOldStamp);
  GiveHex(kOldStamp);
  settings_.CHECKSUM = true;
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre(kObjcopyLaunch, "status Done 0"));
  EXPECT_TRUE(ImagePatched());
}

TEST_F(FlashWorkflowTest, MissingImageBesideHexDoesNothing) {
  GiveHex(kOldStamp);
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre());
  EXPECT_EQ(host_.pane, "blink.bin is not there: blink.hex is left as it is.\n");
}

TEST_F(FlashWorkflowTest, MissingImageAndHexShowTheMessageAndStillRunObjcopy) {
  launcher_.ends_at_once["objcopy"] = 1;
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(events_, ElementsAre("message", kObjcopyLaunch, "status Done 1"));
  EXPECT_FALSE(std::filesystem::exists(image_));
}

// A HEX file made from an image that lacks the patch asked for would not boot: no objcopy then,
// and no programmer either.
struct ReadOnlyImageCase {
  const char* name;
  bool checksum;
  bool crp;
  std::vector<std::string> convert_events;
  std::vector<std::string> write_events;
};

class ReadOnlyImageConversion : public FlashWorkflowTest,
                                public ::testing::WithParamInterface<ReadOnlyImageCase> {};

TEST_P(ReadOnlyImageConversion, RunsObjcopyOnlyWhenNoPatchWasAsked) {
  GiveImage();
  std::filesystem::permissions(image_, std::filesystem::perms::owner_read);
  settings_.SELECT = Programmer::kLpcsp;
  settings_.CHECKSUM = GetParam().checksum;
  settings_.CRP = GetParam().crp;
  workflow_.ConvertImage(settings_);
  EXPECT_EQ(events_, GetParam().convert_events);
  EXPECT_FALSE(ImagePatched());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "blink.tmp"));

  events_.clear();
  std::filesystem::remove(hex_);
  WriteFile(hex_, ":00000001FF\n");  // an older conversion's, not made from this image
  ASSERT_TRUE(SetFileTimeStamp(hex_, kOlderStamp));
  workflow_.WriteImage(settings_);
  EXPECT_EQ(events_, GetParam().write_events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyImageConversion,
    ::testing::Values(
        ReadOnlyImageCase{"CheckSum", true, false, {"message"}, {"message", "status Not written."}},
        ReadOnlyImageCase{"Crp", false, true, {"message"}, {"message", "status Not written."}},
        ReadOnlyImageCase{
            "Neither",
            false,
            false,
            {kObjcopyLaunch, "status Done 0"},
            {kObjcopyLaunch, "status Done 0", R"(launch lpcsp -C3 -P3:115200 -F12000 "blink.hex")",
             "timer on", "status Wait"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ObjcopyFailureCase {
  const char* name;
  std::uint32_t start_failure;  // 0: it starts
  std::uint32_t exit_code;
  const char* status;
};

class FailedConversion : public FlashWorkflowTest,
                         public ::testing::WithParamInterface<ObjcopyFailureCase> {};

TEST_P(FailedConversion, KeepsItsStatusAndWritesNothing) {
  GiveImage();
  GiveHex(kOlderStamp);  // older than the image: not made from it
  settings_.SELECT = Programmer::kLpcsp;
  if (GetParam().start_failure != 0) launcher_.failures["objcopy"] = GetParam().start_failure;
  launcher_.ends_at_once["objcopy"] = GetParam().exit_code;
  launcher_.actions.clear();
  workflow_.WriteImage(settings_);
  EXPECT_EQ(events_.back(), std::string("status ") + GetParam().status);
  EXPECT_EQ(launcher_.launches.size(), 1u) << "no programmer after it";
  EXPECT_THAT(host_.pane, EndsWith("blink.hex was not made: nothing written.\n"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedConversion,
                         ::testing::Values(ObjcopyFailureCase{"NotStarted", 13, 0, "Error 13"},
                                           ObjcopyFailureCase{"EndedWithACode", 0, 1, "Done 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PortCase {
  const char* name;
  const char* port;
  Programmer select;
  PortAccess access;
  const char* status;  // nullptr: the programmer starts
  const char* line;
};

class PortProblems : public FlashWorkflowTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortProblems, StartNoProgrammerAndSayWhy) {
  GiveImage();
  GiveHex(kOldStamp + 2);
  settings_.COM = GetParam().port;
  settings_.SELECT = GetParam().select;
  ports_.access[settings_.COM] = GetParam().access;
  workflow_.WriteImage(settings_);
  if (GetParam().status == nullptr) {
    EXPECT_EQ(events_.back(), "status Wait");
    return;
  }
  EXPECT_THAT(events_, ElementsAre(std::string("status ") + GetParam().status));
  EXPECT_THAT(host_.pane, EndsWith(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortProblems,
    ::testing::Values(
        PortCase{"Empty", "", Programmer::kLpc21isp, PortAccess::kUsable, "No port.",
                 "No serial port is set: choose one in the port box, or type its name.\n"},
        PortCase{"EmptyForLpcsp", "", Programmer::kLpcsp, PortAccess::kUsable, "No port.",
                 "No serial port is set: choose one in the port box, or type its name.\n"},
        PortCase{"Missing", "/dev/ttyUSB0", Programmer::kLpc21isp, PortAccess::kMissing,
                 "Port not found.", "/dev/ttyUSB0 does not exist: is the adapter plugged in?\n"},
        PortCase{"NoPermission", "/dev/ttyS0", Programmer::kLpc21isp, PortAccess::kDenied,
                 "No access to the port.",
                 "no permission to open /dev/ttyS0: add your user to the group dialout, then log "
                 "in again\n"},
        // lpcsp gets a port number and makes its own name of it.
        PortCase{"LpcspIsGivenTheNumberOnly", "COM3", Programmer::kLpcsp, PortAccess::kMissing,
                 nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowTest, PortIsLookedForWhereTheProgrammerRuns) {
  GiveImage();
  settings_.COM = "ttyUSB0";
  workflow_.WriteImage(settings_);
  EXPECT_THAT(ports_.checked, ElementsAre(folder_.path() + "|ttyUSB0"));
}

std::string WithWordAt(std::string image, std::size_t at, std::uint32_t word) {
  for (std::size_t i = 0; i < 4; ++i) image[at + i] = static_cast<char>(word >> (8 * i));
  return image;
}

struct ProtectionCase {
  const char* name;
  std::uint32_t word0;  // a Cortex-M stack address, or an ARM7 branch
  std::size_t at;
  std::uint32_t crp;
  const char* line;  // nullptr: none
};

class ProtectedImages : public FlashWorkflowTest,
                        public ::testing::WithParamInterface<ProtectionCase> {};

TEST_P(ProtectedImages, AreNamedBeforeTheProgrammerStarts) {
  const ProtectionCase& c = GetParam();
  GiveImage(kOldStamp, WithWordAt(WithWordAt(kImage, 0, c.word0), c.at, c.crp));
  workflow_.WriteImage(settings_);
  ASSERT_EQ(events_.back(), "status Wait");
  if (c.line == nullptr) {
    EXPECT_THAT(host_.pane, ::testing::Not(HasSubstr(" holds ")));
  } else {
    EXPECT_THAT(host_.pane, ::testing::StartsWith(c.line));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectedImages,
    ::testing::Values(
        ProtectionCase{"Crp1CortexM", 0x10002000, 0x2FC, 0x12345678,
                       "blink.bin holds CRP1 at 0x2FC: once written, the debugger is locked out "
                       "and the boot loader will not read the flash back.\n"},
        ProtectionCase{"Crp2Arm7", 0xEA000006, 0x1FC, 0x87654321,
                       "blink.bin holds CRP2 at 0x1FC: once written, the debugger is locked out "
                       "and the boot loader will only erase the whole flash.\n"},
        ProtectionCase{"Crp3CortexM", 0x10002000, 0x2FC, 0x43218765,
                       "blink.bin holds CRP3 at 0x2FC: once written, the debugger and the boot "
                       "loader are locked out for good: only the program itself can open the "
                       "chip again.\n"},
        ProtectionCase{"NoIspArm7", 0xE59FF018, 0x1FC, 0x4E697370,
                       "blink.bin holds NO_ISP at 0x1FC: once written, the boot loader is no "
                       "longer entered through its pin at reset.\n"},
        // The other family's address says nothing about this chip.
        ProtectionCase{"Crp1WhereArm7HasNone", 0xEA000006, 0x2FC, 0x12345678, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct PatchNoteCase {
  const char* name;
  std::uint32_t word0;  // a Cortex-M stack address, or an ARM7 branch
  std::size_t size;
  bool checksum;
  bool crp;
  const char* line;
};

class PatchedImages : public FlashWorkflowTest,
                      public ::testing::WithParamInterface<PatchNoteCase> {};

// The note names the words of the image's own family, and says which of them it was too short for.
TEST_P(PatchedImages, SayWhatWasWrittenWhere) {
  const PatchNoteCase& c = GetParam();
  GiveImage(kOldStamp, WithWordAt(kImage.substr(0, c.size), 0, c.word0));
  settings_.CHECKSUM = c.checksum;
  settings_.CRP = c.crp;
  workflow_.ConvertImage(settings_);
  EXPECT_THAT(host_.pane, ::testing::StartsWith(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatchedImages,
    ::testing::Values(
        PatchNoteCase{"BothOnArm7", 0xEA000006, 1024, true, true,
                      "Patched blink.bin: checksum written to word 5; CRP1 set at 0x1FC\n"},
        PatchNoteCase{"BothOnShortCortexM", 0x10002000, 0x200, true, true,
                      "Patched blink.bin: checksum written to word 7; too short for the CRP word "
                      "at 0x2FC\n"},
        PatchNoteCase{"CrpOnlyOnCortexM", 0x10002000, 1024, false, true,
                      "Patched blink.bin: CRP1 set at 0x2FC\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashWorkflowTest, ProtectionIsReadFromTheHexDataToo) {
  // CRP1 at 0x1FC of an ARM7 image, in records at an extended linear address of 0.
  settings_.FILE = folder_ / "blink.hex";
  WriteFile(settings_.FILE,
            ":020000040000FA\n"
            ":04000000060000EA0C\n"
            ":0401FC0078563412EB\n"
            ":00000001FF\n");
  workflow_.WriteImage(settings_);
  EXPECT_THAT(host_.pane, ::testing::StartsWith("blink.hex holds CRP1 at 0x1FC"));
}

TEST_F(FlashWorkflowTest, WriteClosesOnlyTheLatestTerminal) {
  workflow_.OpenTerminal(settings_);
  settings_.COM = "COM4";
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  workflow_.WriteImage(settings_);
  // The write waits its second for the terminal it asked to close, and for no other.
  EXPECT_THAT(Launched(1).waits, ElementsAre(std::chrono::milliseconds(1000)));
  EXPECT_THAT(Launched(0).waits, ::testing::IsEmpty());
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "close COM4:9600baud - Tera Term VT"), 1);
  EXPECT_TRUE(Launched(0).released) << "the replaced terminal handle was not released";
}

// The title is the one of the moment the terminal was opened, not that of the write's settings.
TEST_F(FlashWorkflowTest, WriteClosesTheTerminalByItsTitleWhenOpened) {
  workflow_.OpenTerminal(settings_);
  settings_.COM = "COM5";
  settings_.TERMBAUD = "115200";
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(events_, ElementsAre(R"(launch ttermpro /BAUD=9600 /C=3 /M="/opt/tovmir/tovmir.ttl")",
                                   "close COM3:9600baud - Tera Term VT", "status File not found."));
}

TEST_F(FlashWorkflowTest, TerminalStartsInItsOwnFolder) {
  settings_.TERATERM = folder_ / "ttermpro";
  workflow_.OpenTerminal(settings_);
  EXPECT_EQ(launcher_.launches.at(0).directory, folder_.path());
  EXPECT_THAT(events_, ElementsAre("launch " + settings_.TERATERM +
                                   R"( /BAUD=9600 /C=3 /M="/opt/tovmir/tovmir.ttl")"));
}

TEST_F(FlashWorkflowTest, TerminalNotFoundOrNotStarted) {
  settings_.TERATERM.clear();
  workflow_.OpenTerminal(settings_);
  settings_.TERATERM = "missing";
  launcher_.failures["missing"] = 2;
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  // Without a tracked terminal, the write asks no window to close.
  EXPECT_THAT(events_, ElementsAre("status Terminal not found.",
                                   "launch missing /BAUD=9600 /C=3 "
                                   "/M=\"/opt/tovmir/tovmir.ttl\"",
                                   "status Error 2", "status File not found."));
}

TEST_F(FlashWorkflowTest, FailedTerminalLaunchKeepsTheEarlierTerminal) {
  workflow_.OpenTerminal(settings_);
  settings_.COM = "COM4";
  settings_.TERATERM = "missing";
  launcher_.failures["missing"] = 2;
  workflow_.OpenTerminal(settings_);
  settings_.FILE.clear();
  workflow_.WriteImage(settings_);
  EXPECT_THAT(Launched(0).waits, ElementsAre(std::chrono::milliseconds(1000)));
  EXPECT_THAT(events_, Contains("close COM3:9600baud - Tera Term VT"));
}

}  // namespace
}  // namespace tovmir
