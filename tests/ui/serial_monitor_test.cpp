// The serial monitor's rules over a window without widgets and a port without a line.
#include "ui/serial_monitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovmir {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FakeMonitorView final : public MonitorView {
 public:
  void SetTitle(const std::string& text) override { title = text; }
  void ShowState(const std::string& text) override { state = text; }
  void Present() override { ++presented; }
  void AddBytes(std::string_view bytes) override { text += bytes; }
  void SetForm(TextForm to) override { form = to; }
  bool HexChecked() const override { return hex; }
  void SetHexChecked(bool checked) override { hex = checked; }
  MonitorPlace Place() const override { return place; }
  void SetPlace(const MonitorPlace& to) override { place = to; }

  std::string title;
  std::string state;
  int presented = 0;
  std::string text;
  TextForm form = TextForm::kText;
  bool hex = false;
  MonitorPlace place;
};

// Records what the monitor does with its line: "open COM3 9600", "close" (of an open port),
// "write ab"; each opening answers as the test says.
class FakeMonitorPort final : public MonitorPort {
 public:
  PortOpening Open(const std::string& port, std::int32_t baud) override {
    calls.push_back("open " + port + " " + std::to_string(baud));
    open = answer.result == PortOpening::Result::kOpen;
    return answer;
  }
  void Close() override {
    if (open) calls.push_back("close");
    open = false;
  }
  bool IsOpen() const override { return open; }
  void Write(std::string_view bytes) override { calls.push_back("write " + std::string(bytes)); }

  PortOpening answer;
  bool open = false;
  std::vector<std::string> calls;
};

class SerialMonitorTest : public ::testing::Test {
 protected:
  FakeMonitorView view_;
  FakeMonitorPort port_;
  SerialMonitor monitor_{view_, port_};
};

TEST_F(SerialMonitorTest, ShowOpensThePortAtTheBaudAndNamesBothInTheTitle) {
  monitor_.Show("COM3", "19200");

  EXPECT_THAT(port_.calls, ElementsAre("open COM3 19200"));
  EXPECT_EQ(view_.title, "COM3 19200 baud");
  EXPECT_EQ(view_.presented, 1);
  EXPECT_EQ(view_.state, "Open: COM3 at 19200 baud.");
}

struct AnswerCase {
  const char* name;
  PortOpening answer;
  const char* state;
};

class PortAnswer : public SerialMonitorTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PortAnswer, IsToldInWordsOnTheStateLine) {
  port_.answer = GetParam().answer;
  monitor_.Show("COM3", "9600");
  EXPECT_THAT(port_.calls, ElementsAre("open COM3 9600"));
  EXPECT_EQ(view_.state, GetParam().state);
  EXPECT_EQ(view_.presented, 1) << "the window shows whatever became of the port";
}

using Result = PortOpening::Result;

INSTANTIATE_TEST_SUITE_P(
    Cases, PortAnswer,
    ::testing::Values(
        AnswerCase{"LinesNotCleared",
                   {Result::kOpen, "not supported"},
                   "Open: COM3 at 9600 baud. DTR and RTS could not be cleared: not supported."},
        AnswerCase{"Missing", {Result::kMissing, ""}, "Cannot open COM3: there is no such port."},
        AnswerCase{"Busy",
                   {Result::kBusy, ""},
                   "Cannot open COM3: the port is in use by another program, or access is denied."},
        AnswerCase{"Failed",
                   {Result::kFailed, "The device is not ready"},
                   "Cannot open COM3: The device is not ready."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialMonitorTest, BaudRateMayHaveBlanksAndAPlusAroundIt) {
  monitor_.Show("COM3", " +115200\t");
  EXPECT_THAT(port_.calls, ElementsAre("open COM3 115200"));
  EXPECT_EQ(view_.state, "Open: COM3 at 115200 baud.");
}

struct RefusalCase {
  const char* name;
  const char* port;
  const char* baud;
  const char* state;
};

class Refusal : public SerialMonitorTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, OpensNothing) {
  monitor_.Show(GetParam().port, GetParam().baud);
  EXPECT_THAT(port_.calls, IsEmpty());
  EXPECT_EQ(view_.state, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"NoPort", "", "9600", "No port chosen."},
        RefusalCase{"BaudNoNumber", "COM3", "fast",
                    "Cannot open COM3: the baud rate \"fast\" is no number of bits per second."},
        RefusalCase{"BaudZero", "COM3", "0",
                    "Cannot open COM3: the baud rate \"0\" is no number of bits per second."},
        RefusalCase{"BaudNegative", "COM3", "-9600",
                    "Cannot open COM3: the baud rate \"-9600\" is no number of bits per second."},
        RefusalCase{"BaudBeyond32Bits", "COM3", "2147483648",
                    "Cannot open COM3: the baud rate \"2147483648\" is no number of bits per "
                    "second."},
        RefusalCase{"BaudWithAUnit", "COM3", "9600 baud",
                    "Cannot open COM3: the baud rate \"9600 baud\" is no number of bits per "
                    "second."}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user, the main window and the line do, one after the other, after "Terminal" opened
// the monitor on COM3 at 9600 baud.
enum class Step {
  kShowAgain,     // "Terminal" once more, same values
  kShowOther,     // "Terminal" on COM4 at 19200 baud
  kRelease,       // a write begins
  kReclaim,       // the write's programmer has ended
  kOpen,          // "Open"
  kClose,         // "Close"
  kCloseWindow,   // the window's close box
  kUnplugged,     // a read failed
  kLineError,     // another failure of the line
  kPluggedIn,     // the system tells that COM3 is there again
  kOtherPlugged,  // ... that COM4 is
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> calls;  // of the port, after the first opening
  bool open;
  const char* state;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class Sequence : public SerialMonitorTest, public ::testing::WithParamInterface<SequenceCase> {
 protected:
  void Run(Step step) {
    switch (step) {
      case Step::kShowAgain:
        return monitor_.Show("COM3", "9600");
      case Step::kShowOther:
        return monitor_.Show("COM4", "19200");
      case Step::kRelease:
        return monitor_.ReleasePort();
      case Step::kReclaim:
        return monitor_.ReclaimPort();
      case Step::kOpen:
        return monitor_.BTNopenClick();
      case Step::kClose:
        return monitor_.BTNcloseClick();
      case Step::kCloseWindow:
        return monitor_.FormClose();
      case Step::kUnplugged:
        return monitor_.Lost(PortLoss::kGone, "");
      case Step::kLineError:
        return monitor_.Lost(PortLoss::kOther, "framing error");
      case Step::kPluggedIn:
        return monitor_.PortArrived("COM3");
      case Step::kOtherPlugged:
        return monitor_.PortArrived("COM4");
    }
  }
};

TEST_P(Sequence, LeavesThePortAsTheUserAndTheProgrammerNeedIt) {
  monitor_.Show("COM3", "9600");
  port_.calls.clear();
  for (const Step step : GetParam().steps) Run(step);
  EXPECT_EQ(port_.calls, GetParam().calls);
  EXPECT_EQ(port_.open, GetParam().open);
  EXPECT_EQ(view_.state, GetParam().state);
}

using enum Step;
const char* const kOpenState = "Open: COM3 at 9600 baud.";
const char* const kOtherOpenState = "Open: COM4 at 19200 baud.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Sequence,
    ::testing::Values(
        SequenceCase{"ShowAgainKeepsTheOpenPort", {kShowAgain}, {}, true, kOpenState},
        SequenceCase{"ShowOnOtherValuesReopens",
                     {kShowOther},
                     {"close", "open COM4 19200"},
                     true,
                     kOtherOpenState},
        SequenceCase{"ShowAfterCloseOpensAgain",
                     {kClose, kShowAgain},
                     {"close", "open COM3 9600"},
                     true,
                     kOpenState},
        SequenceCase{
            "ReleasedForTheProgrammer", {kRelease}, {"close"}, false, kMonitorReleasedState},
        SequenceCase{"ReclaimedAfterTheProgrammer",
                     {kRelease, kReclaim},
                     {"close", "open COM3 9600"},
                     true,
                     kOpenState},
        SequenceCase{"ShowWhileReleasedWaitsForTheReclaim",
                     {kRelease, kShowOther},
                     {"close"},
                     false,
                     kMonitorReleasedState},
        SequenceCase{"ReclaimOpensOnTheValuesShownMeanwhile",
                     {kRelease, kShowOther, kReclaim},
                     {"close", "open COM4 19200"},
                     true,
                     kOtherOpenState},
        SequenceCase{"ClosedByTheUserStaysClosedAfterTheProgrammer",
                     {kRelease, kClose, kReclaim},
                     {"close"},
                     false,
                     kMonitorClosedState},
        SequenceCase{"OpenedByTheUserIsNotOpenedTwice",
                     {kRelease, kOpen, kReclaim},
                     {"close", "open COM3 9600"},
                     true,
                     kOpenState},
        SequenceCase{"ClosedPortIsNotLent",
                     {kClose, kRelease, kReclaim},
                     {"close"},
                     false,
                     kMonitorClosedState},
        SequenceCase{
            "ClosingTheWindowClosesThePort", {kCloseWindow}, {"close"}, false, kMonitorClosedState},
        SequenceCase{
            "Unplugged", {kUnplugged}, {"close"}, false, "Lost COM3 (unplugged?); closed."},
        SequenceCase{
            "LineError", {kLineError}, {"close"}, false, "Error on COM3: framing error; closed."},
        SequenceCase{"LossOfAClosedPortChangesNothing",
                     {kClose, kUnplugged},
                     {"close"},
                     false,
                     kMonitorClosedState},
        SequenceCase{"LostPortIsNotReopenedAfterTheProgrammer",
                     {kRelease, kOpen, kUnplugged, kReclaim},
                     {"close", "open COM3 9600", "close"},
                     false,
                     "Lost COM3 (unplugged?); closed."},
        SequenceCase{"UnpluggedPortOpensAgainWhenPluggedIn",
                     {kUnplugged, kOtherPlugged, kPluggedIn, kPluggedIn},
                     {"close", "open COM3 9600"},
                     true,
                     kOpenState},
        // The port the user chose since is not the one that was lost.
        SequenceCase{"PortChosenAfterTheLossIsLeftOpenWhenItArrives",
                     {kUnplugged, kShowOther, kOtherPlugged},
                     {"close", "open COM4 19200"},
                     true,
                     kOtherOpenState},
        SequenceCase{"ClosedAfterTheLossStaysClosedWhenPluggedIn",
                     {kUnplugged, kClose, kPluggedIn},
                     {"close"},
                     false,
                     kMonitorClosedState},
        SequenceCase{"LineErrorIsNoUnplugging",
                     {kLineError, kPluggedIn},
                     {"close"},
                     false,
                     "Error on COM3: framing error; closed."},
        SequenceCase{"OpenPortPluggedInIsLeftAlone", {kPluggedIn}, {}, true, kOpenState},
        SequenceCase{"OpenAfterTheLossOpensAgain",
                     {kUnplugged, kOpen},
                     {"close", "open COM3 9600"},
                     true,
                     kOpenState}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialMonitorTest, TypedKeysGoToAnOpenPortOnlyAndBytesReceivedToTheTextArea) {
  monitor_.Show("COM3", "9600");
  monitor_.KeysTyped("ab\r");
  monitor_.Received("hello\n");
  monitor_.BTNcloseClick();
  monitor_.KeysTyped("c");

  EXPECT_THAT(port_.calls, ElementsAre("open COM3 9600", "write ab\r", "close"));
  EXPECT_EQ(view_.text, "hello\n");
}

TEST_F(SerialMonitorTest, SettingsGiveThePlaceAndTheHexSwitchWhichSetsTheForm) {
  Settings settings = DefaultSettings();
  settings.TERMLEFT = 40;
  settings.TERMTOP = 50;
  settings.TERMWIDTH = 600;
  settings.TERMHEIGHT = 300;
  settings.TERMHEX = true;
  monitor_.ApplySettings(settings);
  EXPECT_EQ(view_.form, TextForm::kHex);
  Settings shown = DefaultSettings();
  monitor_.PutSettings(shown);
  EXPECT_EQ(shown, settings);

  view_.hex = false;  // the user unticks the switch
  monitor_.CBhexClick();
  EXPECT_EQ(view_.form, TextForm::kText);
  monitor_.PutSettings(shown);
  EXPECT_FALSE(shown.TERMHEX);
}

}  // namespace
}  // namespace tovmir
