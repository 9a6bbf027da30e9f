#include "helpers/scoped_environment.h"

#include <cstdlib>
#include <utility>

namespace tovmir::testing {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  PutEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { PutEnvironment(name_, before_); }

}  // namespace tovmir::testing
