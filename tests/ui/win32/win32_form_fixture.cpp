#include "ui/win32/win32_form_fixture.h"

#include <commctrl.h>

#include <chrono>
#include <thread>

#include "helpers/eventually.h"
#include "platform/profile_store_factory.h"
#include "ui/main_layout.h"
#include "ui/win32/main_controls.h"
#include "ui/win32/window_text.h"

namespace tovmir::testing {

Win32FormMain& Win32FormTest::Start() {
  form_ = std::make_unique<Win32FormMain>();
  form_->Open(Services());
  form_->Show(SW_SHOW);
  SetForegroundWindow(form_->Handle());
  HandleMessages();
  return *form_;
}

HWND Win32FormTest::Find(const char* name) const {
  const ControlRow* row = LayoutRow(name);
  if (row == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return GetDlgItem(form_->Handle(), RowId(*row));
}

void Win32FormTest::HandleMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) {
      released_.push_back(message.wParam);
    }
    if (form_ && form_->PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool Win32FormTest::EventuallyInWindow(const std::function<bool()>& check) {
  const auto deadline = std::chrono::steady_clock::now() + Patience(std::chrono::seconds(10));
  for (;;) {
    HandleMessages();
    if (check()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Win32FormTest::Store(const Settings& settings) const {
  SaveSettings(*MakeProfileStore(), settings_file_, settings);
}

std::string Win32FormTest::Status() const {
  HWND bar = Find("StatusBar");
  const auto length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0));
  std::string text(length + 1u, '\0');
  SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return text;
}

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

}  // namespace tovmir::testing
