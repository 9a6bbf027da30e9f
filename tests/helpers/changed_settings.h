#pragma once

#include "config/settings.h"

namespace tovmir::testing {

// The defaults with a field of every kind changed: a negative number, texts that are a port, a
// baud rate and a path, the other programmer and a tick. None of its values is one that a test's
// settings file holds.
Settings ChangedSettings();

}  // namespace tovmir::testing
