#pragma once

#include <optional>
#include <string>

namespace tovmir::testing {

// Sets an environment variable (or removes it, for no value) for its lifetime, then puts back
// what was there before. Started programs inherit it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  std::string name_;
  std::optional<std::string> before_;
};

// Sets an environment variable of this process, or removes it for no value.
void PutEnvironment(const std::string& name, const std::optional<std::string>& value);

}  // namespace tovmir::testing
