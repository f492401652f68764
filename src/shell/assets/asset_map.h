#pragma once
// The web client's files, compiled into the executable brotli-compressed and looked up by URL path.
// The table is generated at build time (tools/embed_assets.cpp); this module only reads it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.h"

namespace vemo {

struct EmbeddedFile {
  std::string_view key;  // absolute URL path: "/index.html", "/assets/index-….js"
  const unsigned char* data;
  std::size_t size;           // compressed bytes
  std::size_t original_size;  // bytes after decompression
};

struct AssetMap {
  std::span<const EmbeddedFile> files;       // sorted by key, keys unique
  std::span<const std::string_view> script_hashes;  // "'sha256-…'" of the script files under /assets/
};

// The map generated from the embedded folder of this build.
const AssetMap& embedded_assets();

// Exact match on the key, or nullptr.
const EmbeddedFile* find_asset(const AssetMap& map, std::string_view key);

struct ServedAsset {
  std::string key;  // the entry that answered (after fallbacks)
  std::string body;
  std::string media_type;
  std::vector<std::pair<std::string, std::string>> headers;  // Content-Type, and the policy on HTML
};

// Answers one request path of the window: percent-decoding, the fallbacks ".html", "/index.html" and
// finally "/index.html", decompression, and the policy (with the map's script hashes) on HTML files.
// Failure: "asset not found".
Result<ServedAsset> serve_asset(const AssetMap& map, std::string_view request_path, std::string_view policy);

// The policy with the hashes appended to its script-src directive.
std::string policy_with_script_hashes(std::string_view policy, std::span<const std::string_view> hashes);

}  // namespace vemo
