#pragma once
// Citation markers ([L1], [M2#S3], …) tie a text to its sources inside the service; a lawyer reads the
// citation itself, so texts that leave the service as documents or exports carry none.

#include <string>
#include <string_view>

namespace vemo::cloud::main::documents {

// The text without its marker runs (and the blanks just before them).
std::string without_markers(std::string_view text);

}  // namespace vemo::cloud::main::documents
