// The output pane on real processes: the fake programmer and the real lpc21isp.
#include "ui/qt/output_pane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>

#include "helpers/eventually.h"
#include "helpers/fake_programmer.h"
#include "helpers/scoped_environment.h"
#include "platform/system.h"
#include "ui/main_layout.h"
#include "ui/qt/form_fixture.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::ScopedEnvironment;

// The pane alone, fed as the workflow feeds it.
class OutputPaneAlone : public ::testing::Test {
 protected:
  OutputPaneAlone() {
    window_.resize(472, kOutputPaneHeight);
    window_.show();
  }
  // Appends the lines and waits until the pane shows them.
  void AppendLines(int first, int count) {
    for (int line = first; line < first + count; ++line) {
      pane_->Append("line " + std::to_string(line) + "\n");
    }
    const QString last = QString("line %1\n").arg(first + count - 1);
    ASSERT_TRUE(testing::EventuallyInWindow([&] { return text_.toPlainText().endsWith(last); }));
    // The scroll range follows once the text is laid out.
    QCoreApplication::processEvents();
  }
  QScrollBar& Scroll() const { return *text_.verticalScrollBar(); }

  QWidget window_;
  OutputPane* pane_ = new OutputPane(&window_, {[] {}, [] {}, [] {}});
  QPlainTextEdit& text_ = *window_.findChild<QPlainTextEdit*>("EDoutput");
};

TEST_F(OutputPaneAlone, FollowsTheEndUntilTheUserScrollsAway) {
  AppendLines(0, 100);
  EXPECT_GT(Scroll().maximum(), 0);
  EXPECT_EQ(Scroll().value(), Scroll().maximum());

  Scroll().setValue(0);
  AppendLines(100, 100);
  EXPECT_EQ(Scroll().value(), 0);

  Scroll().setValue(Scroll().maximum());
  AppendLines(200, 100);
  EXPECT_EQ(Scroll().value(), Scroll().maximum());
}

// Scrolled away (to the top, or midway), the next write's text still follows from its start to
// its closing line.
TEST_F(OutputPaneAlone, EachWriteFollowsItsTextWhereverTheUserHadScrolled) {
  for (const int scrolled_to : {0, 20}) {
    SCOPED_TRACE("scrolled to " + std::to_string(scrolled_to));
    AppendLines(0, 100);
    Scroll().setValue(scrolled_to);
    pane_->Clear();
    EXPECT_EQ(Scroll().value(), 0);
    AppendLines(0, 100);
    pane_->AppendNote("Exit code 0\n");
    QCoreApplication::processEvents();
    EXPECT_GT(Scroll().maximum(), 0);
    EXPECT_EQ(Scroll().value(), Scroll().maximum());
    pane_->Clear();
  }
}

// Whatever comes, also more than the pane keeps at a time, so that it replaces all it shows.
TEST_F(OutputPaneAlone, FollowsTheEndThroughAFlood) {
  for (const char byte : {'x', '\0'}) {
    SCOPED_TRACE(byte == 'x' ? "long line" : "NUL bytes");
    for (int piece = 0; piece < 3; ++piece) {
      pane_->Append(std::string(1 << 20, byte));
      QTest::qWait(static_cast<int>(PacedText::kInterval.count()) * 2);
    }
    AppendLines(0, 3);
    EXPECT_GT(Scroll().maximum(), 0);
    EXPECT_EQ(Scroll().value(), Scroll().maximum());
    pane_->Clear();
  }
}

TEST_F(OutputPaneAlone, KeepsTheLastLinesAndCharactersSplitAcrossPieces) {
  const int lines = static_cast<int>(kProgrammerTextLimits.lines);
  AppendLines(0, lines + 100);
  EXPECT_LE(text_.blockCount(), lines);
  EXPECT_TRUE(text_.toPlainText().endsWith(QString("line %1\n").arg(lines + 99)));
  EXPECT_FALSE(text_.toPlainText().contains("line 99\n"));

  pane_->Clear();
  pane_->Append("\xE7\x82");  // the first two bytes of U+70B9
  pane_->Append("\xB9\n");
  EXPECT_TRUE(testing::EventuallyInWindow([&] {
    return text_.toPlainText() == QString::fromUtf8("\xE7\x82\xB9\n");
  })) << ToStdString(text_.toPlainText());
}

// A note shows at once, and a character the programmer left unfinished shows as a mark.
TEST_F(OutputPaneAlone, NoteShowsAtOnceAfterTheProgrammersText) {
  pane_->Append("Synchronizing\xE7\x82");
  pane_->AppendNote("\nExit code 1\n");
  EXPECT_EQ(text_.toPlainText(), QString::fromUtf8("Synchronizing\xEF\xBF\xBD\nExit code 1\n"));
}

// The programmer's text and the tool's lines alike show in the system's fixed-pitch font, at the
// window's size.
TEST(OutputPaneFont, TextShowsInTheFixedPitchFont) {
  const std::vector<std::function<void(OutputPane&)>> additions = {
      [](OutputPane& pane) { pane.Append("Synchronizing\n"); },
      [](OutputPane& pane) { pane.AppendNote("Exit code 0: done\n"); }};
  for (const auto& add : additions) {
    QWidget window;
    add(*new OutputPane(&window, {[] {}, [] {}, [] {}}));
    const QFont font = window.findChild<QPlainTextEdit*>("EDoutput")->font();
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(font.pixelSize(), 12);
  }
}

class OutputPaneTest : public testing::FormMainTest {
 protected:
  // The window on the real launcher, set to write blink.bin with program as lpc21isp.
  void StartWith(const std::string& program) {
    std::filesystem::create_directory(folder_ / "fw");
    make_launcher_ = MakeProgramLauncher;
    Start();
    Find<QLineEdit>("EDlpc21isp").setText(ToQString(program));
    Find<QComboBox>("CBcom").setEditText("/dev/ttyUSB0");
    Find<QLineEdit>("EDfile").setText(ToQString(folder_ / "fw/blink.bin"));
  }

  std::string Pane() const { return ToStdString(Find<QPlainTextEdit>("EDoutput").toPlainText()); }
  std::string Status() const { return ToStdString(Find<QLabel>("StatusPanel0").text()); }
  void Write() { QTest::mouseClick(&Find<QPushButton>("BTNwrite"), Qt::LeftButton); }

  // Runs the window's event loop until check holds.
  static bool WaitFor(const std::function<bool()>& check, std::chrono::milliseconds base = 10s) {
    return testing::EventuallyInWindow(check, base);
  }

  const std::string times_ = folder_ / "times";
  const ScopedEnvironment times_variable_{testing::kFakeTimesVariable, times_};
};

TEST_F(OutputPaneTest, ShowsTheCommandTheTextLiveAndTheExitCode) {
  const ScopedEnvironment script(testing::kFakeScriptVariable,
                                 "out:Synchronizing|out:..|err:no answer\\n|sleep:1500|out:.\\n");
  const ScopedEnvironment code(testing::kFakeExitCodeVariable, "1");
  StartWith(testing::kFakeProgrammer);
  Write();
  EXPECT_EQ(Status(), "Wait");
  EXPECT_TRUE(Find<QPushButton>("BTNstop").isEnabled());

  const std::string opening = "Folder: " + folder_ / "fw/" +
                              "\nCommand: " + testing::kFakeProgrammer +
                              " -control -bin blink.bin /dev/ttyUSB0 115200 12000\n";
  ASSERT_TRUE(WaitFor([&] { return Pane() == opening + "Synchronizing..no answer\n"; })) << Pane();
  // Still running, and the window still answers: a posted event runs meanwhile.
  bool answered = false;
  QTimer::singleShot(0, [&] { answered = true; });
  EXPECT_TRUE(WaitFor([&] { return answered; }));
  EXPECT_EQ(Status(), "Wait");
  EXPECT_NE(testing::ReadFakeTimes(times_).back().what, "end");

  ASSERT_TRUE(WaitFor([&] { return Status() == "Done 1"; })) << Status();
  EXPECT_EQ(Pane(), opening +
                        "Synchronizing..no answer\n.\nExit code 1: no answer from the part, or the "
                        "image could not be read: is the board in its boot loader? (its ISP pin "
                        "low during reset, or \"control DTR/RTS\" ticked where the board is wired "
                        "for it)\n");
  EXPECT_FALSE(Find<QPushButton>("BTNstop").isEnabled());
  EXPECT_TRUE(Find<QPlainTextEdit>("EDoutput").isReadOnly());
}

TEST_F(OutputPaneTest, StopEndsAProgrammerThatIgnoresSigterm) {
  const ScopedEnvironment script(testing::kFakeScriptVariable,
                                 "ignore-term|fork|out:ready\\n|sleep:30000");
  StartWith(testing::kFakeProgrammer);
  Write();
  ASSERT_TRUE(WaitFor([&] { return Pane().ends_with("ready\n"); })) << Pane();
  QTest::mouseClick(&Find<QPushButton>("BTNstop"), Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return Status() == "Done 137"; })) << Status();
  EXPECT_THAT(Pane(), ::testing::EndsWith("ready\nExit code 137: ended by signal 9 (SIGKILL)\n"));
}

// A double click or a second Enter must not end a flash midway.
TEST_F(OutputPaneTest, SecondPressWhileAWriteRunsStartsNothingAndStopsNothing) {
  const ScopedEnvironment script(testing::kFakeScriptVariable,
                                 "stamp-term|out:ready\\n|sleep:1500|out:written\\n");
  StartWith(testing::kFakeProgrammer);
  Write();
  ASSERT_TRUE(WaitFor([&] { return Pane().ends_with("ready\n"); })) << Pane();
  Write();
  QTest::mouseClick(&Find<QPushButton>("BTNconvert"), Qt::LeftButton);
  EXPECT_EQ(Status(), "Wait");
  ASSERT_TRUE(WaitFor([&] { return Status().starts_with("Done "); })) << Status();

  EXPECT_EQ(Status(), "Done 0");
  const std::vector<testing::FakeTime> times = testing::ReadFakeTimes(times_);
  ASSERT_EQ(times.size(), 2u) << "one programmer, started once";
  EXPECT_EQ(times[0].what + times[1].what, "startend");
  EXPECT_GE(times[1].nanoseconds - times[0].nanoseconds, 1'500'000'000) << "it ran to its own end";
  EXPECT_THAT(Pane(), HasSubstr("ready\nA write is running: Stop ends it.\n"
                                "A write is running: Stop ends it.\nwritten\nExit code 0: done\n"));
}

// A click posted as the window system would: handled when the window gets to it.
void PostClick(QWidget& widget) {
  const QPointF at = QRectF(widget.rect()).center();
  const QPointF global = widget.mapToGlobal(at);
  QCoreApplication::postEvent(
      &widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier));
  QCoreApplication::postEvent(
      &widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier));
}

double MillisecondsSince(std::chrono::steady_clock::time_point then) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - then).count();
}

struct FloodCase {
  const char* name;
  const char* unit;  // in the fake programmer's escapes
  int unit_bytes;
  const char* shown;  // what the pane shows of it, in UTF-8
};

void PrintTo(const FloodCase& flood, std::ostream* out) { *out << flood.name; }

class Flood : public OutputPaneTest, public ::testing::WithParamInterface<FloodCase> {};

// 16 MiB without a newline, in bursts of 1 MiB 100 ms apart. While it arrives, each click on a
// check box is handled within a second and "Stop" ends the programmer, and the pane holds no more
// than its limits. A window that took such a line in whole froze for seconds at a time; the
// bounds leave room for a busy machine and the sanitizers' build.
TEST_P(Flood, LeavesTheWindowAnsweringAndStopEndsTheProgrammer) {
  std::string script = "stamp-term";
  for (int burst = 0; burst < 16; ++burst) {
    script += "|repeat:" + std::to_string((1 << 20) / GetParam().unit_bytes) + ":" +
              GetParam().unit + "|sleep:100";
  }
  const ScopedEnvironment steps(testing::kFakeScriptVariable, script + "|sleep:30000");
  StartWith(testing::kFakeProgrammer);
  Write();
  ASSERT_EQ(Status(), "Wait");

  auto& box = Find<QCheckBox>("CBsum");
  double slowest_ms = 0;
  int clicks = 0;
  for (const auto start = std::chrono::steady_clock::now(); MillisecondsSince(start) < 400;) {
    const bool was = box.isChecked();
    const auto posted = std::chrono::steady_clock::now();
    PostClick(box);
    ASSERT_TRUE(WaitFor([&] { return box.isChecked() != was; })) << "click " << clicks;
    slowest_ms = std::max(slowest_ms, MillisecondsSince(posted));
    ++clicks;
  }
  const auto stop_posted = std::chrono::steady_clock::now();
  PostClick(Find<QPushButton>("BTNstop"));
  ASSERT_TRUE(WaitFor([&] { return Status() == "Done 143"; })) << Status();

  EXPECT_LE(slowest_ms, testing::Patience(1000ms).count()) << clicks << " clicks";
  const std::vector<testing::FakeTime> times = testing::ReadFakeTimes(times_);
  ASSERT_EQ(times.size(), 2u);
  const auto stopped_after = std::chrono::nanoseconds(
      times[1].nanoseconds - stop_posted.time_since_epoch() / std::chrono::nanoseconds(1));
  EXPECT_LE(stopped_after, testing::Patience(1000ms));
  EXPECT_LT(std::chrono::nanoseconds(times[1].nanoseconds - times[0].nanoseconds), 1600ms)
      << "the flood had ended before the clicks and Stop";

  const auto& pane = Find<QPlainTextEdit>("EDoutput");
  EXPECT_LE(static_cast<std::size_t>(pane.blockCount()), kProgrammerTextLimits.lines);
  EXPECT_LE(static_cast<std::size_t>(pane.document()->characterCount()),
            kProgrammerTextLimits.total_bytes + kProgrammerTextLimits.lines);
  EXPECT_THAT(Pane(), HasSubstr(GetParam().shown));
  EXPECT_THAT(Pane(), HasSubstr("\nExit code 143: "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Flood,
    ::testing::Values(FloodCase{"LongLine",
                                "The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHI",
                                64, "lazy dog 0123456789 ABCDEFGHIThe quick"},
                      FloodCase{"NulBytes", "\\0", 1, "^@^@"}),
    [](const auto& info) { return std::string(info.param.name); });

// A dot each 20 ms: every look at the pane shows the dots so far, in order, a showing behind the
// programmer at most, and none is lost.
TEST_F(OutputPaneTest, ProgressDotsShowLiveAndNoneIsLost) {
  constexpr int kDots = 100;
  constexpr auto kPace = 20ms;
  const ScopedEnvironment steps(testing::kFakeScriptVariable,
                                "paced:" + std::to_string(kDots) + ":20000:.|out:\\n");
  StartWith(testing::kFakeProgrammer);
  Write();
  // The dots after the opening lines.
  const auto dots_shown = [&] {
    const std::string pane = Pane();
    const std::size_t command = pane.find("\nCommand: ");
    const std::size_t text = command == std::string::npos ? command : pane.find('\n', command + 1);
    if (text == std::string::npos) return 0L;
    return static_cast<long>(std::count(pane.begin() + static_cast<long>(text), pane.end(), '.'));
  };
  ASSERT_TRUE(WaitFor([&] { return !testing::ReadFakeTimes(times_).empty(); }));
  const long long start_ns = testing::ReadFakeTimes(times_)[0].nanoseconds;

  long shown = 0;
  int looks_midway = 0;
  while (Status() == "Wait") {
    QTest::qWait(30);
    const long now_shown = static_cast<long>(dots_shown());
    EXPECT_GE(now_shown, shown) << "dots went missing";
    shown = now_shown;
    if (shown > 0 && shown < kDots) ++looks_midway;
    // Written by the programmer a showing and a margin ago.
    const auto since_start = std::chrono::nanoseconds(
        std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1) -
        start_ns);
    const auto written_before = since_start - testing::Patience(300ms);
    EXPECT_GE(shown, std::min<long>(kDots, written_before / kPace)) << "the pane fell behind";
  }
  EXPECT_GE(looks_midway, 5) << "the dots did not show while the programmer ran";
  EXPECT_EQ(Status(), "Done 0");
  EXPECT_THAT(Pane(), HasSubstr("\n" + std::string(kDots, '.') + "\nExit code 0"));
}

// A port that isn't there. (With the port box left empty, lpc21isp 1.97 takes the baud rate for
// the port and crashes: "Done 139", which the closing line names.)
TEST_F(OutputPaneTest, RealLpc21ispWithoutAPortShowsItsOwnMessage) {
  StartWith("lpc21isp");
  testing::WriteFile(folder_ / "fw/blink.bin", std::string(1024, '\0'));
  Find<QComboBox>("CBcom").setEditText("/dev/tovmir-no-such-port");
  Write();
  ASSERT_TRUE(WaitFor([&] { return Status() == "Done 2"; })) << Status() << "\n" << Pane();
  EXPECT_THAT(Pane(), HasSubstr("Can't open COM-Port"));
  EXPECT_THAT(Pane(), ::testing::EndsWith("Exit code 2: the serial port could not be opened, or "
                                          "the part did not synchronise\n"));
}

}  // namespace
}  // namespace tovmir
