// The fake programmer: see fake_programmer.h for what it does and how tests steer it.
#include "helpers/fake_programmer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "helpers/fake_programmer_platform.h"

namespace {

using namespace tovmir::testing;

void AddField(std::string& record, const std::string& field) {
  record += field;
  record += '\0';
}

long Number(const char* variable) {
  const char* text = std::getenv(variable);
  return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

// As long as the file exists, at most a minute.
void HoldWhileExists(const char* file) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(60);
  std::error_code ignored;
  while (std::filesystem::exists(file, ignored) && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record_file = std::getenv(kFakeRecordVariable)) {
    std::string record;
    AddField(record, std::to_string(argc));
    AddField(record, std::filesystem::current_path().string());
    AddField(record, std::to_string(ProcessId()));
    AddField(record, ShowCommand());
    const char* port = std::getenv(kFakePortVariable);
    AddField(record, port == nullptr ? "" : PortFree(port) ? "free" : "busy");
    for (int i = 0; i < argc; ++i) AddField(record, argv[i]);
    if (!AppendRecord(record_file, record)) {
      std::fprintf(stderr, "fake_programmer: cannot write %s\n", record_file);
      return kFakeRecordFailure;
    }
  }
  if (const char* hold_file = std::getenv(kFakeHoldVariable)) HoldWhileExists(hold_file);
  std::this_thread::sleep_for(std::chrono::milliseconds(Number(kFakeDelayVariable)));
  return static_cast<int>(Number(kFakeExitCodeVariable));
}
