#pragma once
// Comparisons of ASCII names (file extensions, header names, URL schemes and hosts) that ignore the
// letter case; bytes outside ASCII must match exactly.

#include <string_view>

namespace vemo {

bool ascii_iequals(std::string_view a, std::string_view b);

// True when text begins with prefix, letter case aside.
bool ascii_istarts_with(std::string_view text, std::string_view prefix);

}  // namespace vemo
