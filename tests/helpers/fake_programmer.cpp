// The fake programmer: see fake_programmer.h for what it does and how tests steer it.
#include "helpers/fake_programmer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace tovmir::testing;

void AddField(std::string& record, const std::string& field) {
  record += field;
  record += '\0';
}

bool AppendRecord(const char* file, int argc, char** argv) {
  std::string record;
  AddField(record, std::to_string(argc));
  AddField(record, std::filesystem::current_path().string());
  AddField(record, std::to_string(getpid()));
  for (int i = 0; i < argc; ++i) AddField(record, argv[i]);

  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written =
      write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  return close(fd) == 0 && written;
}

long Number(const char* variable) {
  const char* text = std::getenv(variable);
  return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv(kFakeRecordVariable)) {
    if (!AppendRecord(record, argc, argv)) {
      std::fprintf(stderr, "fake_programmer: cannot write %s\n", record);
      return kFakeRecordFailure;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(Number(kFakeDelayVariable)));
  return static_cast<int>(Number(kFakeExitCodeVariable));
}
