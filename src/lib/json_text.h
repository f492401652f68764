#pragma once
// JSON text written directly, byte for byte as the reply serialiser (nlohmann's compact dump, UTF-8 kept)
// writes the same value: for replies too large to build as a tree first (listings, file contents).

#include <cstdint>
#include <string>
#include <string_view>

namespace vemo {

// The text as a JSON string: `"` and `\` escaped, control characters as \b \f \n \r \t or \u00xx, all
// else unchanged; bytes that are not valid UTF-8 become U+FFFD first.
void append_json_string(std::string& out, std::string_view text);

// The number in plain decimal.
void append_json_number(std::string& out, std::uint64_t value);

}  // namespace vemo
