#pragma once

#include <string>

#include "helpers/fake_programmer.h"
#include "helpers/scoped_environment.h"
#include "helpers/temp_folder.h"

namespace tovmir::testing {

// Keeps every fake programmer started while it holds running after it has written its record,
// until Release() or the end of the hold: a test sees a program that is surely still running,
// however slow the machine, and ends it when it chooses.
class FakeHold {
 public:
  FakeHold();

  // The held programs go on now, and those started later don't wait.
  void Release();

 private:
  TempFolder folder_;
  const std::string file_ = folder_ / "hold";
  const ScopedEnvironment variable_{kFakeHoldVariable, file_};
};

}  // namespace tovmir::testing
