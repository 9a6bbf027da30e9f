#pragma once

#include "flash/process.h"

namespace tovmir {

// A child process held through a pidfd (it refers to that one process, never to a later one
// that reuses its number). The first wait that sees the end reaps the child and keeps its exit
// code: the exit status, or 128 + N for a child killed by signal N. Dropped while the child runs,
// it leaves the reaping to a detached thread, so the caller never blocks, the child goes on
// running and no zombie stays behind.
class PidfdProcess final : public Process {
 public:
  // Takes over pidfd, which refers to a child of this process.
  explicit PidfdProcess(int pidfd) : pidfd_(pidfd) {}
  PidfdProcess(const PidfdProcess&) = delete;
  PidfdProcess& operator=(const PidfdProcess&) = delete;
  ~PidfdProcess() override;

  bool Wait(std::optional<std::chrono::milliseconds> timeout) override;
  std::uint32_t ExitCode() override;

 private:
  void Reap();

  int pidfd_;
  bool ended_ = false;
  std::uint32_t exit_code_ = 0;
};

}  // namespace tovmir
