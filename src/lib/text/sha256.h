#pragma once
// SHA-256 as lower-case hexadecimal text.

#include <string>
#include <string_view>

namespace vemo {

std::string sha256_hex(std::string_view bytes);

}  // namespace vemo
