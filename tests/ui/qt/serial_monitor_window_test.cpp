// The serial monitor window on a pseudo-terminal pair, driven as a user drives it.
#include "ui/qt/serial_monitor_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>

#include <filesystem>

#include "helpers/eventually.h"
#include "helpers/temp_folder.h"
#include "ui/bounded_text.h"
#include "ui/qt/form_fixture.h"
#include "ui/qt/pty_pair.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

using testing::PtyPair;

class SerialMonitorWindowTest : public ::testing::Test {
 protected:
  template <typename Control>
  Control& Find(const char* name) {
    auto* control = monitor_.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *control;
  }
  std::string Text() { return ToStdString(Find<QPlainTextEdit>("Memo1").toPlainText()); }
  std::string State() { return ToStdString(Find<QLabel>("Label1").text()); }
  bool PortOpen() { return Find<QSerialPort>("ComPort").isOpen(); }

  // Waits, with the events going on, until the text area holds text.
  bool TextBecomes(const std::string& text) {
    return testing::EventuallyInWindow([&] { return Text() == text; }, kWait);
  }
  // Waits, with the events going on, until the far end has received bytes.
  bool FarEndReceives(PtyPair& pty, const std::string& bytes) {
    std::string received;
    const bool complete = testing::EventuallyInWindow(
        [&] {
          received += pty.Received();
          return received.size() >= bytes.size();
        },
        kWait);
    EXPECT_EQ(received, bytes);
    return complete;
  }
  static constexpr std::chrono::seconds kWait{5};

  // The port reached through link, as a USB adapter keeps its name when plugged in again: opened,
  // then its plug pulled.
  void OpenThenUnplug(const std::string& link) {
    std::filesystem::create_symlink(pty_.slave_path(), link);
    monitor_.Show(link, "9600");
    ASSERT_TRUE(PortOpen()) << State();
    pty_.Close();
    ASSERT_TRUE(testing::EventuallyInWindow([&] { return !PortOpen(); }, kWait)) << State();
  }
  // The adapter plugged in again, at pty.
  static void PlugIn(const PtyPair& pty, const std::string& link) {
    std::filesystem::remove(link);
    std::filesystem::create_symlink(pty.slave_path(), link);
  }

  PtyPair pty_;
  TFormTerm monitor_;
};

TEST_F(SerialMonitorWindowTest, OpensOnThePortAtTheBaud8N1AndNamesBothInItsTitle) {
  monitor_.Show(pty_.slave_path(), "38400");

  ASSERT_TRUE(PortOpen()) << State();
  EXPECT_TRUE(monitor_.isVisible());
  EXPECT_EQ(ToStdString(monitor_.windowTitle()), pty_.slave_path() + " 38400 baud");
  const termios line = pty_.SlaveSettings();
  EXPECT_EQ(cfgetispeed(&line), B38400);
  EXPECT_EQ(cfgetospeed(&line), B38400);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "no parity, one stop bit";
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u) << "no flow control";
  // A pty has no DTR or RTS line (its modem-line calls fail), so that clearing them can't be read
  // back here: the state line says it failed, and the port stays open for the bytes.
  EXPECT_EQ(State().rfind("Open: " + pty_.slave_path() +
                              " at 38400 baud. DTR and RTS could not be "
                              "cleared: ",
                          0),
            0u)
      << State();
}

TEST_F(SerialMonitorWindowTest, BytesFromTheFarEndAppearAsTheyComeAsTextOrHex) {
  monitor_.Show(pty_.slave_path(), "9600");
  ASSERT_TRUE(PortOpen()) << State();

  pty_.Send("Hello\r\n");
  EXPECT_TRUE(TextBecomes("Hello\n")) << Text();
  pty_.Send("gr\xC3");  // a character split between two reads stays whole
  EXPECT_TRUE(TextBecomes("Hello\ngr")) << Text();
  pty_.Send("\xBC\xC3\x9F");
  EXPECT_TRUE(TextBecomes("Hello\ngrüß")) << Text();

  Find<QCheckBox>("CBhex").click();
  pty_.Send("A\n\x01");
  EXPECT_TRUE(TextBecomes("Hello\ngrüß41 0A \n01 ")) << Text();
}

// 2 MiB without a line feed, a NUL and a tail: the text area keeps within its limits, and the
// NUL hides nothing of what follows.
TEST_F(SerialMonitorWindowTest, LongLineStaysWithinTheLimitsAndControlBytesShow) {
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hex" : "text");
    Settings settings = DefaultSettings();
    settings.TERMHEX = hex;
    monitor_.ApplySettings(settings);
    monitor_.Show(pty_.slave_path(), "115200");
    ASSERT_TRUE(PortOpen()) << State();
    const std::string line(2 << 20, 'x');
    for (std::string_view left = line; !left.empty();) {
      left.remove_prefix(pty_.Offer(left));
      QCoreApplication::processEvents();
    }
    pty_.Send(std::string("\0tail", 5));
    // Line breaks aside: the long line goes on in pieces of the limit's length.
    const std::string tail = hex ? "78 00 74 61 69 6C " : "x^@tail";
    const auto shown_tail = [&] {
      std::string end = Text().substr(Text().size() - std::min<std::size_t>(Text().size(), 40));
      std::erase(end, '\n');
      return end;
    };
    // 2 MiB (in hex three times as much text) take seconds on a busy machine.
    EXPECT_TRUE(
        testing::EventuallyInWindow([&] { return shown_tail().ends_with(tail); }, 4 * kWait))
        << shown_tail();
    const auto& memo = Find<QPlainTextEdit>("Memo1");
    EXPECT_LE(static_cast<std::size_t>(memo.blockCount()), kMonitorTextLimits.lines);
    EXPECT_LE(static_cast<std::size_t>(memo.document()->characterCount()),
              kMonitorTextLimits.total_bytes + kMonitorTextLimits.lines);
    monitor_.BTNcloseClick();
  }
}

TEST_F(SerialMonitorWindowTest, KeysTypedAreSentAndNotEchoed) {
  monitor_.Show(pty_.slave_path(), "9600");
  ASSERT_TRUE(PortOpen()) << State();
  auto& memo = Find<QPlainTextEdit>("Memo1");

  QTest::keyClicks(&memo, "ab");
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_TRUE(FarEndReceives(pty_, "ab\r"));
  EXPECT_EQ(Text(), "");
}

struct FailureCase {
  const char* name;
  const char* port;  // "pty" for the pair's slave, "missing" for a name that no file has
  const char* baud;
  bool held_elsewhere;
  const char* state;  // with "PORT" for the port's name
};

class OpenFailure : public SerialMonitorWindowTest,
                    public ::testing::WithParamInterface<FailureCase> {};

// The missing port lies in a folder of the test's own: the serial port's lock file is named after
// the port, and copies of the suite running at once must not meet there.
TEST_P(OpenFailure, IsToldInWordsAndLeavesThePortClosed) {
  const testing::TempFolder folder;
  const std::string kind = GetParam().port;
  const std::string port = kind == "pty"       ? pty_.slave_path()
                           : kind == "missing" ? folder / "ttyNONE"
                                               : kind;
  QSerialPort other;
  other.setPortName(ToQString(port));
  if (GetParam().held_elsewhere) {
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
  }

  monitor_.Show(port, GetParam().baud);

  EXPECT_FALSE(PortOpen());
  QString state = QString::fromUtf8(GetParam().state);
  state.replace(QStringLiteral("PORT"), ToQString(port));
  EXPECT_EQ(State(), ToStdString(state));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailure,
    ::testing::Values(
        FailureCase{"Missing", "missing", "9600", false,
                    "Cannot open PORT: there is no such port."},
        FailureCase{
            "Busy", "pty", "9600", true,
            "Cannot open PORT: the port is in use by another program, or access is denied."},
        FailureCase{"BaudNoNumber", "pty", "fast", false,
                    "Cannot open PORT: the baud rate \"fast\" is no number of bits per second."},
        FailureCase{"NoPort", "", "9600", false, "No port chosen."}),
    [](const auto& info) { return std::string(info.param.name); });

// The port's name holds a "%2", which the messages show as it is.
TEST_F(SerialMonitorWindowTest, UnpluggedPortIsClosedWithAMessageAndOpensAgainLater) {
  const testing::TempFolder folder;
  const std::string link = folder / "ttyUSB%2";
  ASSERT_NO_FATAL_FAILURE(OpenThenUnplug(link));
  EXPECT_EQ(State(), "Lost " + link + " (unplugged?); closed.");

  PtyPair plugged_in;
  PlugIn(plugged_in, link);
  Find<QPushButton>("BTNopen").click();
  ASSERT_TRUE(PortOpen()) << State();
  EXPECT_EQ(State().rfind("Open: " + link + " at 9600 baud.", 0), 0u) << State();
  plugged_in.Send("back\n");
  EXPECT_TRUE(TextBecomes("back\n")) << Text();
}

// The system's news that the port is back opens it again, once, only for the port that was lost
// while open, and not after the user chose Close.
TEST_F(SerialMonitorWindowTest, LostPortOpensAgainByItselfWhenTheSystemSaysItIsBack) {
  const testing::TempFolder folder;
  const std::string link = folder / "ttyUSB0";
  ASSERT_NO_FATAL_FAILURE(OpenThenUnplug(link));

  PtyPair plugged_in;
  PlugIn(plugged_in, link);
  monitor_.PortArrived(folder / "ttyUSB1");
  EXPECT_FALSE(PortOpen()) << "another port came";
  monitor_.PortArrived(link);
  ASSERT_TRUE(PortOpen()) << State();
  plugged_in.Send("back\n");
  EXPECT_TRUE(TextBecomes("back\n")) << Text();

  Find<QPushButton>("BTNclose").click();
  monitor_.PortArrived(link);
  EXPECT_FALSE(PortOpen()) << "closed by the user";
}

TEST_F(SerialMonitorWindowTest, PortReleasedForAProgrammerOpensAgainWhenReclaimed) {
  monitor_.Show(pty_.slave_path(), "9600");
  ASSERT_TRUE(PortOpen()) << State();

  monitor_.ReleasePort();
  EXPECT_FALSE(PortOpen());
  EXPECT_TRUE(monitor_.isVisible());
  EXPECT_EQ(State(), kMonitorReleasedState);

  monitor_.ReclaimPort();
  ASSERT_TRUE(PortOpen()) << State();
  pty_.Send("boot\n");
  EXPECT_TRUE(TextBecomes("boot\n")) << Text();
}

TEST_F(SerialMonitorWindowTest, PortClosedByTheUserStaysClosedAfterTheProgrammer) {
  monitor_.Show(pty_.slave_path(), "9600");
  monitor_.ReleasePort();
  Find<QPushButton>("BTNclose").click();
  monitor_.ReclaimPort();
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(State(), kMonitorClosedState);

  monitor_.ReleasePort();  // a port that is not open is left alone
  monitor_.ReclaimPort();
  EXPECT_FALSE(PortOpen());
}

TEST_F(SerialMonitorWindowTest, ShowWhileReleasedTakesTheNewValuesForTheReopening) {
  PtyPair other;
  monitor_.Show(pty_.slave_path(), "9600");
  monitor_.ReleasePort();
  monitor_.Show(other.slave_path(), "19200");
  EXPECT_FALSE(PortOpen()) << "the programmer still has the port";

  monitor_.ReclaimPort();
  ASSERT_TRUE(PortOpen()) << State();
  const termios line = other.SlaveSettings();
  EXPECT_EQ(cfgetospeed(&line), B19200);
}

TEST_F(SerialMonitorWindowTest, ClosingTheWindowClosesThePort) {
  monitor_.Show(pty_.slave_path(), "9600");
  ASSERT_TRUE(PortOpen()) << State();
  monitor_.close();
  EXPECT_FALSE(PortOpen());
  EXPECT_FALSE(monitor_.isVisible());
}

TEST_F(SerialMonitorWindowTest, SettingsGiveThePlaceTheSizeAndTheHexSwitch) {
  Settings settings = DefaultSettings();
  settings.TERMLEFT = 40;
  settings.TERMTOP = 50;
  settings.TERMWIDTH = 600;
  settings.TERMHEIGHT = 300;
  settings.TERMHEX = true;
  monitor_.ApplySettings(settings);
  Settings shown = DefaultSettings();
  monitor_.PutSettings(shown);
  EXPECT_EQ(shown, settings);
  EXPECT_TRUE(Find<QCheckBox>("CBhex").isChecked());
}

}  // namespace
}  // namespace tovmir
