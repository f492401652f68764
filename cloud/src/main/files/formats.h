#pragma once
// The file formats the service stores, and how it reads text out of each.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vemo::cloud::main {

enum class Extraction { pdf, image, docx, text, unsupported };

struct FileFormat {
  std::span<const char* const> extensions;
  const char* content_type;
  Extraction extraction;
};

std::span<const FileFormat> file_formats();
const char* extraction_name(Extraction e);  // as GET /files/formats spells it
// The format of a content type (compared without parameters and letter case); none when unlisted.
std::optional<FileFormat> format_of_content_type(std::string_view content_type);
// A listed content type, or any audio or video type (recording segments): what an upload may declare.
bool is_uploadable_content_type(std::string_view content_type);

}  // namespace vemo::cloud::main
