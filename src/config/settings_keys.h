#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "config/settings.h"

namespace tovmir {

// The field behind a key; its type is the key's kind: an integer, a text, a boolean (stored as an
// integer, true when not 0) or the programmer choice (an integer, lpcsp when exactly 1).
using SettingField = std::variant<std::int32_t Settings::*, std::string Settings::*,
                                  bool Settings::*, Programmer Settings::*>;

// Where a key's default comes from when the file doesn't give a value.
enum class DefaultRule {
  kCallers,  // the record the caller of LoadSettings passes
  kFixed,    // the field's value in Settings{}: the empty text, lpc21isp
};

struct SettingKey {
  std::string_view name;
  SettingField field;
  DefaultRule default_rule;
};

// The keys of the settings file in key order, the order of reading and of writing.
inline constexpr std::array<SettingKey, 16> kSettingKeys = {{
    {"LEFT", &Settings::LEFT, DefaultRule::kCallers},
    {"TOP", &Settings::TOP, DefaultRule::kCallers},
    {"COM", &Settings::COM, DefaultRule::kFixed},
    {"BAUD", &Settings::BAUD, DefaultRule::kCallers},
    {"OSC", &Settings::OSC, DefaultRule::kCallers},
    {"LPC21ISP", &Settings::LPC21ISP, DefaultRule::kCallers},
    {"LPCSP", &Settings::LPCSP, DefaultRule::kCallers},
    {"OBJCOPY", &Settings::OBJCOPY, DefaultRule::kCallers},
    {"TERATERM", &Settings::TERATERM, DefaultRule::kCallers},
    {"TERMBAUD", &Settings::TERMBAUD, DefaultRule::kCallers},
    {"PATH", &Settings::PATH, DefaultRule::kFixed},
    {"SELECT", &Settings::SELECT, DefaultRule::kFixed},
    {"CONTROL", &Settings::CONTROL, DefaultRule::kCallers},
    {"FILE", &Settings::FILE, DefaultRule::kFixed},
    {"CHECKSUM", &Settings::CHECKSUM, DefaultRule::kCallers},
    {"CRP", &Settings::CRP, DefaultRule::kCallers},
}};

// The field of key in settings as stored: integers in decimal, booleans as 1 or 0, the
// programmer as 0 or 1, texts as they are.
std::string StoredText(const Settings& settings, const SettingKey& key);

// Sets the field of key in settings from its stored text; fallback gives the default where the
// text doesn't parse.
void SetFromStored(Settings& settings, const SettingKey& key, std::string_view text,
                   const Settings& fallback);

}  // namespace tovmir
