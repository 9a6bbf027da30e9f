#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/path_syntax.h"

namespace tovmir {

// text between double quotes, escaped so that the Windows C runtime's splitting (SplitArguments)
// gives it back as exactly one argument: a '"' becomes \" and backslashes before a quote or at the
// end are doubled. Text without '"' and without a trailing backslash comes back as "text".
// A '\' that is the second byte of a double-byte character (per syntax) is no backslash.
std::string QuoteArgument(std::string_view text, const PathSyntax& syntax);

// Splits an argument string by the Windows C runtime's rules: blanks (space, tab) separate;
// "..." groups; 2n backslashes before a quote give n backslashes and the quote delimits; 2n+1 give
// n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitArguments(std::string_view arguments);

}  // namespace tovmir
