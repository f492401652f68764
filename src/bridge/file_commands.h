#pragma once
// The three file commands: read a file inside an allowed folder, save a file without ever
// overwriting one, and open or reveal an item. Where a path is confined, the caller hands in the
// path check (the real one is authorize_case_path; tests may pass their own).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "lib/platform.h"
#include "lib/result.h"

namespace vemo {

inline constexpr std::uint64_t kReadLimitBytes = 104857600;  // 100 MiB
inline constexpr unsigned kMaxNameSuffix = 10000;

// Takes a path text and answers its canonical path, or the message that refuses it.
using PathCheck = std::function<Result<std::filesystem::path>(std::string_view path)>;

// Replaces each of " * / : < > ? \ | with "_"; every other character stays.
std::string sanitize_file_name(std::string_view name);

// "写入文件失败：{cause}".
std::string format_write_error(const std::error_code& cause);

// A path as text for the web client: bytes that are not valid UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The file's bytes as padded standard Base64.
Result<std::string> read_case_file(const PathCheck& authorize, std::string_view path);

// Writes a new file into target_dir (checked by authorize), or into the Downloads folder when
// target_dir is absent or empty. Answers the path of the file written.
Result<std::string> save_case_file(const Platform& app, const PathCheck& authorize,
                                   const std::optional<std::string>& target_dir, std::string_view file_name,
                                   std::string_view content_base64);

// Opens the item with its default program, or shows it selected in the file manager. A refusal of
// the platform ("打开失败：{cause}") is answered as it is.
Result<void> open_case_path(const Platform& app, const PathCheck& authorize, std::string_view path, bool reveal);

}  // namespace vemo
