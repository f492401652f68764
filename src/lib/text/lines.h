#pragma once
// Splitting text into lines, for the small line-based formats read here (signatures, subtitles).

#include <string_view>
#include <vector>

namespace vemo {

// The text's lines without their "\n" or "\r\n" ends; a final line end adds no line.
std::vector<std::string_view> lines_of(std::string_view text);

}  // namespace vemo
