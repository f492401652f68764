#pragma once
// The case-file walk shared by the case-folder analysis and the case-file listing: depth-first down
// to depth 6, links not followed below the folder, ignored folders pruned, only accepted files.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::scanner {

// Case files by extension (lower case); their media types come from the one media-type table.
inline constexpr std::array<std::string_view, 14> kCaseFileExtensions{
    "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "txt", "md", "jpg", "jpeg", "png", "heic", "zip"};

// The text after the last "." of a file name; none when there is no "." or the only one leads.
std::optional<std::string_view> file_extension(std::string_view name);
// The media type of an accepted extension, compared ignoring ASCII case; none when it is not accepted.
std::optional<std::string_view> accepted_extension(std::string_view extension);

inline constexpr unsigned kMaxWalkDepth = 6;

struct WalkedFile {
  std::string_view name;          // the entry's own name, raw bytes
  std::string_view relative_dir;  // "/"-joined folders between the walked folder and the file, raw bytes
  std::string_view mime_type;
  std::uint64_t size;
  std::optional<std::uint64_t> modified;  // whole Unix seconds; none before 1970
};

// Calls `visit` for every accepted file in walk order. A folder that cannot be opened, and any
// entry that cannot be read, is skipped silently. A path containing U+0000 names nothing.
void walk_case_files(const std::string& folder, const std::function<void(const WalkedFile&)>& visit);

}  // namespace vemo::scanner
