#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "helpers/killed_writes_posix.h"
#include "helpers/temp_folder.h"

namespace tovmir::testing {

KilledWriteOutcomes KillWritesAtRandomMoments(const std::string& file,
                                              const std::string& old_contents,
                                              const std::string& new_contents,
                                              std::chrono::microseconds max_delay,
                                              const std::function<void()>& write, int runs) {
  std::mt19937 random(12345);
  double limit_us = static_cast<double>(max_delay.count());
  KilledWriteOutcomes outcomes;
  for (int run = 0; run < runs; ++run) {
    WriteFile(file, old_contents);
    const pid_t child = fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      return outcomes;
    }
    if (child == 0) {
      write();
      _exit(0);
    }
    usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0, limit_us)(random)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const std::string contents = ReadFile(file);
    if (contents != old_contents && contents != new_contents) {
      ADD_FAILURE() << "run " << run << " left " << contents.size() << " bytes of neither contents";
      return outcomes;
    }
    const bool old_left = contents == old_contents;
    (old_left ? outcomes.old_seen : outcomes.new_seen)++;
    // Steady where one run in five leaves the new contents: the limit a quarter beyond the write.
    limit_us *= old_left ? 1.02 : 0.92;
  }
  return outcomes;
}

}  // namespace tovmir::testing
