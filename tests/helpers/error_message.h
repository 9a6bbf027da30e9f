#pragma once

#include <string>

#include "common/error.h"

namespace tovmir::testing {

// The message of the Error that call throws; "no error" when it returns.
template <class Call>
std::string ErrorMessage(Call&& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace tovmir::testing
