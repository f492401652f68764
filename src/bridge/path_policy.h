#pragma once
// Where the file commands may reach: inside registered case folders and Downloads.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/platform.h"
#include "lib/records.h"
#include "lib/result.h"

namespace vemo {

// The fully resolved absolute path of an existing item (realpath), or nothing when the item does
// not exist, cannot be reached, or the text holds a NUL character.
std::optional<std::filesystem::path> canonical_path(std::string_view path);

// True when every component of root equals, in order, the first components of path (both
// canonical). A root lies inside itself; "/a/bc" does not lie inside "/a/b".
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& root);

// The canonical folders of the registrations, in listing order; registrations whose folder has
// gone are left out.
std::vector<std::filesystem::path> allowed_case_roots(const std::vector<LocalCase>& cases);

// The canonical path when it lies inside a registered case folder or the Downloads folder.
// Registry and roots are read afresh on every call.
Result<std::filesystem::path> authorize_case_path(const Platform& app, std::string_view path);

}  // namespace vemo
