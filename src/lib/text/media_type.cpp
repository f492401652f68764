#include "lib/text/media_type.h"

#include <array>

#include "lib/text/ascii_text.h"

namespace vemo {
namespace {

struct MediaType {
  std::string_view extension;  // lower case, without the dot
  std::string_view type;
};

// Case files (fixed types the web client matches on), then the web client's own files.
constexpr std::array<MediaType, 32> kMediaTypes{{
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
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"svg", "image/svg+xml"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"mp3", "audio/mpeg"},
    {"webm", "video/webm"},
}};

}  // namespace

std::optional<std::string_view> media_type_of_extension(std::string_view extension) {
  for (const auto& entry : kMediaTypes) {
    if (ascii_iequals(extension, entry.extension)) return entry.type;
  }
  return std::nullopt;
}

std::string_view media_type_of_name(std::string_view name) {
  const auto slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const auto dot = last.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return kUnknownMediaType;
  return media_type_of_extension(last.substr(dot + 1)).value_or(kUnknownMediaType);
}

}  // namespace vemo
