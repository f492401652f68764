#pragma once
// UTF-8 helpers shared by the records and the scanner.

#include <string>
#include <string_view>

namespace vemo {

// A copy of the bytes in which every invalid UTF-8 sequence (maximal subpart) becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are valid UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace vemo
