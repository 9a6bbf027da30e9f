#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tovmir::testing {

// A test name for a row of a table: its index and its text with every byte that a test name
// can't hold replaced by '_'.
inline std::string RowName(std::size_t index, std::string_view text) {
  std::string name = "Row" + std::to_string(index) + "_";
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  return name;
}

}  // namespace tovmir::testing
