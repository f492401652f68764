#pragma once
// Data files shipped inside the program: cloud/data/, embedded at build time (cmake/embed_data.cmake).

#include <span>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud {

struct ShippedFile {
  const char* path;  // relative to cloud/data, e.g. "tracks/civil-plaintiff.json"
  std::string_view bytes;
};

std::span<const ShippedFile> shipped_files();
const ShippedFile* find_shipped(std::string_view path);  // nullptr when there is none

// The parsed JSON of a shipped file; a missing or malformed file is a fault of the build and throws.
json shipped_json(std::string_view path);

}  // namespace vemo::cloud
