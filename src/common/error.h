#pragma once

#include <stdexcept>

namespace tovmir {

// The one exception type of the tool: it carries the exact message that the general error box
// shows (followed there by a full stop).
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tovmir
