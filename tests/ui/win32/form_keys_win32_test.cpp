#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/win32/main_controls.h"
#include "ui/win32/win32_form_fixture.h"

namespace tovmir {
namespace {

using testing::Win32FormTest;

enum class Ran { kNothing, kWrite, kBrowse };

struct EnterCase {
  const char* name;
  const char* focus;
  WORD modifier;  // 0: none
  Ran ran;
};

void PrintTo(const EnterCase& row, std::ostream* out) { *out << row.name; }

const EnterCase kEnterCases[] = {
    {"InTheFileBox", "EDfile", 0, Ran::kWrite},
    {"InADropDownBox", "CBcom", 0, Ran::kWrite},
    {"OnACheckBox", "CBsum", 0, Ran::kWrite},
    {"OnTheSelectedRadioButton", "RBlpc21isp", 0, Ran::kWrite},
    {"OnABrowseButton", "BTNfile", 0, Ran::kBrowse},
    {"WithShift", "EDfile", VK_SHIFT, Ran::kNothing},
    {"WithCtrl", "EDfile", VK_CONTROL, Ran::kNothing},
    {"WithAlt", "EDfile", VK_MENU, Ran::kNothing},
    {"WithShiftOnABrowseButton", "BTNfile", VK_SHIFT, Ran::kNothing},
};

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

class Win32KeysTest : public Win32FormTest {
 protected:
  void SetUp() override {
    Start();
    form_->SetText(MainControl::EDfile, "C:\\firmware\\blink.hex");
  }

  // Presses key, with modifier held when not 0, as the keyboard does, and handles the window's
  // messages until the thread has seen every key come up again.
  void Press(WORD key, WORD modifier = 0) {
    released_.clear();
    std::vector<INPUT> inputs;
    if (modifier != 0) inputs.push_back(Key(modifier, false));
    inputs.push_back(Key(key, false));
    inputs.push_back(Key(key, true));
    if (modifier != 0) inputs.push_back(Key(modifier, true));
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
              inputs.size());
    const WORD last = modifier != 0 ? modifier : key;
    ASSERT_TRUE(EventuallyInWindow([&] {
      return std::find(released_.begin(), released_.end(), last) != released_.end();
    })) << "the keys never came";
    HandleMessages();
  }

  void FocusOn(const char* name) {
    ASSERT_TRUE(EventuallyInWindow([this] { return GetForegroundWindow() == form_->Handle(); }))
        << "the window is not in the foreground";
    SendMessageA(form_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Find(name)), TRUE);
    HandleMessages();
    HWND focus = GetFocus();
    if (GetParent(focus) != form_->Handle()) focus = GetParent(focus);
    ASSERT_EQ(focus, Find(name));
  }
};

class EnterKey : public Win32KeysTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, RunsWhatTheFocusedControlSays) {
  const EnterCase& row = GetParam();
  FocusOn(row.focus);
  Press(VK_RETURN, row.modifier);
  EXPECT_EQ(launches_.size(), row.ran == Ran::kWrite ? 1u : 0u);
  EXPECT_EQ(dialog_.requests.size(), row.ran == Ran::kBrowse ? 1u : 0u);
  EXPECT_TRUE(IsWindow(form_->Handle()));
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterKey, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32KeysTest, EscapeDoesNothing) {
  FocusOn("EDfile");
  Press(VK_ESCAPE);
  EXPECT_TRUE(IsWindowVisible(form_->Handle()));
  EXPECT_TRUE(launches_.empty());
  EXPECT_EQ(Status(), "Please select file and click write.");
  EXPECT_FALSE(std::filesystem::exists(settings_file_)) << "no close, so no save";
}

// Tab from the last control before the radio buttons goes to the selected one.
TEST_F(Win32KeysTest, TabReachesOnlyTheSelectedRadioButton) {
  SendMessageA(Find("RBlpcsp"), BM_CLICK, 0, 0);
  HandleMessages();
  EXPECT_FALSE(form_->Checked(MainControl::RBlpc21isp));
  FocusOn("EDosc");
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Find("EDlpc21isp")) << "the clear lpc21isp button is no tab stop";
  FocusOn("BTNlpc21isp");
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Find("RBlpcsp"));
}

}  // namespace
}  // namespace tovmir
