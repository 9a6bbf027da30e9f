#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tovmir::testing {

// Checks every 10 ms for up to 10 s, for what other processes do in their own time; whether the
// check came true.
inline bool Eventually(const std::function<bool()>& check) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace tovmir::testing
