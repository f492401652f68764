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

struct CaseFileExtension {
  std::string_view extension;  // lower case
  std::string_view mime_type;
};

inline constexpr std::array<CaseFileExtension, 14> CASE_FILE_EXTENSIONS{{
    {"pdf", "application/pdf"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"txt", "text/plain"},
    {"md", "text/markdown"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"heic", "image/heic"},
    {"zip", "application/zip"},
}};

// The text after the last "." of a file name; none when there is no "." or the only one leads.
std::optional<std::string_view> file_extension(std::string_view name);
// The table entry for an extension compared ignoring ASCII case, or nullptr.
const CaseFileExtension* accepted_extension(std::string_view extension);

inline constexpr unsigned kMaxWalkDepth = 6;

struct WalkedFile {
  std::string_view name;          // the entry's own name, raw bytes
  std::string_view relative_dir;  // "/"-joined folders between the walked folder and the file, raw bytes
  const CaseFileExtension* type;
  std::uint64_t size;
  std::optional<std::uint64_t> modified;  // whole Unix seconds; none before 1970
};

// Calls `visit` for every accepted file in walk order. A folder that cannot be opened, and any
// entry that cannot be read, is skipped silently. A path containing U+0000 names nothing.
void walk_case_files(const std::string& folder, const std::function<void(const WalkedFile&)>& visit);

}  // namespace vemo::scanner
