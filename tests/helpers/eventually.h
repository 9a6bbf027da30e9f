#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace tovmir::testing {

// How long a test waits for what other processes (or the X server) do in their own time: base,
// times the factor in TOVMIR_TEST_PATIENCE (default 1) for slow or busy machines. A wait that
// comes true returns at once, so patience costs nothing on a passing test.
inline std::chrono::milliseconds Patience(std::chrono::milliseconds base) {
  const char* factor = std::getenv("TOVMIR_TEST_PATIENCE");
  const double scale = factor != nullptr ? std::atof(factor) : 1.0;
  return std::chrono::milliseconds(
      static_cast<std::chrono::milliseconds::rep>(base.count() * (scale > 1.0 ? scale : 1.0)));
}

// Checks every 10 ms until the check comes true or the patience for base (10 s) runs out;
// whether it came true.
inline bool Eventually(const std::function<bool()>& check,
                       std::chrono::milliseconds base = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + Patience(base);
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace tovmir::testing
