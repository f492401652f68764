#pragma once
// Media types by file extension: one table for the case-file listing, the desktop's embedded files and
// the stand-in cloud's static pages, so that one file never gets two types.

#include <optional>
#include <string_view>

namespace vemo {

inline constexpr std::string_view kUnknownMediaType = "application/octet-stream";

// The media type of an extension given without its dot, ASCII letter case ignored; none when unknown.
std::optional<std::string_view> media_type_of_extension(std::string_view extension);

// The media type of a file name or "/"-separated path by the text after its last "." (a leading dot
// of the last component does not start an extension); kUnknownMediaType when unknown.
std::string_view media_type_of_name(std::string_view name);

}  // namespace vemo
