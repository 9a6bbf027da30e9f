#include "helpers/fake_hold.h"

#include <filesystem>

namespace tovmir::testing {

FakeHold::FakeHold() { WriteFile(file_, ""); }

void FakeHold::Release() { std::filesystem::remove(file_); }

}  // namespace tovmir::testing
