#include "helpers/scoped_environment.h"

#include <cstdlib>
#include <utility>

namespace tovmir::testing {
namespace {

void Put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  Put(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { Put(name_, before_); }

}  // namespace tovmir::testing
