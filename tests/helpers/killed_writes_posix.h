#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace tovmir::testing {

// How often a killed writer left the old contents and how often the new.
struct KilledWriteOutcomes {
  int old_seen = 0;
  int new_seen = 0;
};

// Runs write in a child process `runs` times, each time from file holding old_contents, and kills
// the child with SIGKILL after a random delay of up to a limit that starts at max_delay. The limit
// grows a little after each run that left the old contents and shrinks after each that left the
// new, so the kills keep falling across the whole write however the machine's speed changes
// meanwhile. Fails the test at the first run after which file holds anything but old_contents or
// new_contents, whole.
KilledWriteOutcomes KillWritesAtRandomMoments(const std::string& file,
                                              const std::string& old_contents,
                                              const std::string& new_contents,
                                              std::chrono::microseconds max_delay,
                                              const std::function<void()>& write, int runs = 300);

}  // namespace tovmir::testing
