#include "platform/posix/pidfd_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <thread>

namespace tovmir {
namespace {

std::uint32_t CodeOf(const siginfo_t& info) {
  const auto status = static_cast<std::uint32_t>(info.si_status);
  return info.si_code == CLD_EXITED ? status : 128 + status;
}

// Blocks until the child has ended and reaps it; false when it can't be reaped (someone else
// did, or the descriptor is bad).
bool WaitAndReap(int pidfd, siginfo_t& info) {
  for (;;) {
    if (waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

PidfdProcess::~PidfdProcess() {
  if (Wait(std::chrono::milliseconds(0))) {
    close(pidfd_);
    return;
  }
  try {
    std::thread([pidfd = pidfd_] {
      siginfo_t info{};
      WaitAndReap(pidfd, info);
      close(pidfd);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child runs on and stays a zombie once it ends, until the tool does.
    close(pidfd_);
  }
}

bool PidfdProcess::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (ended_) return true;
  using Clock = std::chrono::steady_clock;
  // Capped at what poll takes (24 days), so that the deadline can't overflow.
  const auto limit = std::clamp(timeout.value_or(std::chrono::milliseconds(0)),
                                std::chrono::milliseconds(0), std::chrono::milliseconds(INT_MAX));
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    // After an interruption, only what is left of the time-out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const int poll_ms = timeout ? static_cast<int>(std::max<long long>(left.count(), 0)) : -1;
    pollfd entry{pidfd_, POLLIN, 0};
    const int ready = poll(&entry, 1, poll_ms);
    if (ready > 0) {
      if ((entry.revents & (POLLIN | POLLHUP)) == 0) return false;
      Reap();
      return true;
    }
    if (ready == 0 || errno != EINTR) return false;
  }
}

std::uint32_t PidfdProcess::ExitCode() {
  return Wait(std::chrono::milliseconds(0)) ? exit_code_ : 0;
}

void PidfdProcess::Reap() {
  ended_ = true;
  siginfo_t info{};
  // Readable means ended; only the code is lost when someone else reaped the child first.
  if (WaitAndReap(pidfd_, info)) exit_code_ = CodeOf(info);
}

}  // namespace tovmir
