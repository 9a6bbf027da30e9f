#include <cstdlib>

#include "helpers/scoped_environment.h"

namespace tovmir::testing {

void PutEnvironment(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace tovmir::testing
