#include "ui/main_layout.h"

#include <algorithm>
#include <array>

namespace tovmir {
namespace {

using enum ControlKind;
using enum MainControl;

constexpr std::array<const char*, 3> kBaudRates = {"57600", "115200", "230400"};
constexpr std::array<const char*, 9> kTerminalBaudRates = {
    "1200", "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"};

constexpr const char* kFlash = "GroupBox2";
constexpr const char* kConfigure = "GroupBox1";
constexpr const char* kTerminal = "GroupBox3";

const ControlRow kRows[] = {
    {kFlash, kGroupBox, nullptr, "Flash", 8, 220, 457, 121, {}},
    {"Label5", kLabel, kFlash, "HEX / BIN File", 8, 24, 0, 0, {}},
    {"EDfile", kEdit, kFlash, "", 8, 45, 441, 20, EDfile},
    {"BTNfile", kButton, kFlash, "Browse", 392, 21, 57, 20, BTNfile},
    {"BTNconvert", kButton, kFlash, "Convert (bin to hex)", 200, 80, 121, 25, BTNconvert},
    {"BTNwrite", kDefaultButton, kFlash, "Convert and Write", 328, 80, 121, 25, BTNwrite},
    {"Label8", kLabel, kFlash, "BIN Option", 24, 74, 0, 0, {}},
    {"CBsum", kCheckBox, kFlash, "Add CheckSum", 88, 72, 97, 17, CBsum},
    {"CBcrp", kCheckBox, kFlash, "Add CRP1", 88, 96, 97, 17, CBcrp},

    {kConfigure, kGroupBox, nullptr, "Configure", 8, 4, 457, 209, {}},
    {"Label1", kLabel, kConfigure, "COM Port", 8, 32, 0, 0, {}},
    {"CBcom", kComboBox, kConfigure, "", 80, 24, 97, 20, CBcom},
    {"BTNcom", kButton, kConfigure, "Update", 184, 24, 57, 20, BTNcom},
    {"Label2", kLabel, kConfigure, "Baud Rate", 8, 56, 0, 0, {}},
    {"CBbaud", kComboBox, kConfigure, "", 80, 48, 97, 20, CBbaud, kBaudRates},
    {"Label6", kLabel, kConfigure, "bps", 184, 56, 0, 0, {}},
    {"Label3", kLabel, kConfigure, "Oscillator", 8, 80, 0, 0, {}},
    {"EDosc", kEdit, kConfigure, "", 80, 72, 97, 20, EDosc},
    {"Label4", kLabel, kConfigure, "KHz", 184, 80, 0, 0, {}},
    {"RBlpc21isp", kRadioButton, kConfigure, "lpc21isp", 8, 104, 65, 17, RBlpc21isp},
    {"EDlpc21isp", kEdit, kConfigure, "", 80, 104, 257, 20, EDlpc21isp},
    {"BTNlpc21isp", kButton, kConfigure, "Browse", 344, 104, 57, 20, BTNlpc21isp},
    {"RBlpcsp", kRadioButton, kConfigure, "lpcsp", 8, 128, 65, 17, RBlpcsp},
    {"EDlpcsp", kEdit, kConfigure, "", 80, 128, 257, 20, EDlpcsp},
    {"BTNlpcsp", kButton, kConfigure, "Browse", 344, 128, 57, 20, BTNlpcsp},
    {"Label7", kLabel, kConfigure, "objcopy", 24, 155, 0, 0, {}},
    {"EDobjcopy", kEdit, kConfigure, "", 80, 152, 257, 20, EDobjcopy},
    {"Button3", kButton, kConfigure, "Browse", 344, 152, 57, 20, Button3},
    {"CBcontrol", kCheckBox, kConfigure, "control DTR/RTS", 280, 28, 121, 17, CBcontrol},
    {"Button1", kButton, kConfigure, "www", 408, 104, 41, 20, Button1},
    {"Button2", kButton, kConfigure, "www", 408, 128, 41, 20, Button2},
    {"Button4", kButton, kConfigure, "www", 408, 152, 41, 20, Button4},
    {"Label9", kLabel, kConfigure, "teraterm", 24, 179, 0, 0, {}},
    {"EDteraterm", kEdit, kConfigure, "", 80, 176, 257, 20, EDteraterm},
    {"Button5", kButton, kConfigure, "Browse", 344, 176, 57, 20, Button5},
    {"Button6", kButton, kConfigure, "www", 408, 176, 41, 20, Button6},

    {kTerminal, kGroupBox, nullptr, "Terminal", 8, 348, 457, 57, {}},
    {"Label10", kLabel, kTerminal, "Baud Rate", 8, 32, 0, 0, {}},
    {"CBterm", kComboBox, kTerminal, "", 80, 24, 97, 20, CBterm, kTerminalBaudRates},
    {"Label11", kLabel, kTerminal, "bps", 184, 32, 0, 0, {}},
    {"BTNterm", kButton, kTerminal, "Terminal", 328, 24, 121, 25, BTNterm},

    {"StatusBar", kStatusBar, nullptr, "", 0, 409, 472, 19, {}},
};

}  // namespace

std::span<const ControlRow> MainLayout() { return kRows; }

const ControlRow* LayoutRow(std::string_view name) {
  const auto* row = std::find_if(std::begin(kRows), std::end(kRows),
                                 [name](const ControlRow& r) { return r.name == name; });
  return row == std::end(kRows) ? nullptr : row;
}

}  // namespace tovmir
