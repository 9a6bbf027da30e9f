#pragma once

#include <string>

namespace tovmir {

// The application's general error box, which shows the errors that end a handler.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;

  // Shows message followed by "." in a modal box captioned "TOVMIR", with an error icon and one
  // OK button, and returns once the user has closed it. Never fails.
  virtual void ShowError(const std::string& message) = 0;
};

}  // namespace tovmir
