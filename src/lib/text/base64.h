#pragma once
// Standard Base64 with "=" padding, as file contents cross the bridge.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace vemo {

std::string encode_base64(std::span<const std::uint8_t> bytes);

// Accepts only the canonical encoding: the 64 alphabet characters, padding to a multiple of four,
// no white space, and zero unused bits in the last character. The failure message is the reason
// alone (the caller puts its own leading text in front).
Result<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text);

}  // namespace vemo
