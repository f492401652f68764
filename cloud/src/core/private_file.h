#pragma once
// Small files only the owner may read (the signing key, the demo password).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::cloud {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_private_file(const std::filesystem::path& file);
// Writes a temporary file with mode 0600 and renames it over `file`, so a crash leaves the old one
// or the new one; throws std::runtime_error when it cannot.
void write_private_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vemo::cloud
