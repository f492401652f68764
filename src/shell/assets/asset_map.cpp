#include "shell/assets/asset_map.h"

#include <brotli/decode.h>

#include <algorithm>

#include "lib/text/media_type.h"
#include "lib/text/utf8.h"

namespace vemo {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const EmbeddedFile* find_asset(const AssetMap& map, std::string_view key) {
  const auto it = std::lower_bound(map.files.begin(), map.files.end(), key,
                                   [](const EmbeddedFile& file, std::string_view k) { return file.key < k; });
  if (it == map.files.end() || it->key != key) return nullptr;
  return &*it;
}

std::string policy_with_script_hashes(std::string_view policy, std::span<const std::string_view> hashes) {
  std::string out(policy);
  static constexpr std::string_view kDirective = "script-src";
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find(';', start);
    if (end == std::string::npos) end = out.size();
    std::size_t name = start;
    while (name < end && out[name] == ' ') ++name;
    if (out.compare(name, kDirective.size(), kDirective) == 0 &&
        (name + kDirective.size() == end || out[name + kDirective.size()] == ' ')) {
      std::string extra;
      for (const auto hash : hashes) {
        extra += ' ';
        extra += hash;
      }
      out.insert(end, extra);
      return out;
    }
    start = end + 1;
  }
  return out;
}

Result<ServedAsset> serve_asset(const AssetMap& map, std::string_view request_path, std::string_view policy) {
  // Invalid UTF-8 becomes U+FFFD, so a key never holds broken text.
  const std::string path = utf8_lossy(percent_decode(request_path));
  std::string name = path.empty() ? std::string("index.html") : path.substr(path.front() == '/' ? 1 : 0);

  const EmbeddedFile* file = nullptr;
  for (const std::string& key : {"/" + name, "/" + name + ".html", "/" + name + "/index.html", std::string("/index.html")}) {
    file = find_asset(map, key);
    if (file) break;
  }
  if (!file) return fail("asset not found");

  ServedAsset served;
  served.key = std::string(file->key);
  served.body.resize(file->original_size);
  std::size_t decoded_size = served.body.size();
  if (BrotliDecoderDecompress(file->size, file->data, &decoded_size, reinterpret_cast<uint8_t*>(served.body.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded_size != file->original_size) {
    return fail("asset not found");
  }
  served.media_type = std::string(media_type_of_name(served.key));
  served.headers.emplace_back("Content-Type", served.media_type);
  if (ends_with(served.key, ".html")) {
    served.headers.emplace_back("Content-Security-Policy", policy_with_script_hashes(policy, map.script_hashes));
  }
  return served;
}

}  // namespace vemo
