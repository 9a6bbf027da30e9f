#include <cstdlib>

#include "helpers/scoped_environment.h"

namespace tovmir::testing {

// The runtime's copy and the process's own environment, which started programs inherit, both
// change. An empty value removes the variable, as Windows holds no empty one.
void PutEnvironment(const std::string& name, const std::optional<std::string>& value) {
  _putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace tovmir::testing
