#include "shell/assets/asset_map.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>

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

// Invalid UTF-8 sequences become U+FFFD, so a key never holds broken text.
std::string to_valid_utf8(std::string_view text) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    }
    bool valid = len != 0 && i + len <= text.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (valid) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out.append(kReplacement);
      ++i;
    }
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

std::string media_type_for(std::string_view key) {
  struct Kind {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Kind kKinds[] = {
      {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},          {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},  {".svg", "image/svg+xml"},
      {".png", "image/png"},                  {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},                {".gif", "image/gif"},
      {".webp", "image/webp"},                {".ico", "image/x-icon"},
      {".woff", "font/woff"},                 {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},                   {".otf", "font/otf"},
      {".wasm", "application/wasm"},          {".wav", "audio/wav"},
      {".mp3", "audio/mpeg"},                 {".webm", "video/webm"},
  };
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& kind : kKinds) {
    if (ends_with(lower, kind.ext)) return std::string(kind.type);
  }
  return "application/octet-stream";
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
  const std::string path = to_valid_utf8(percent_decode(request_path));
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
  served.media_type = media_type_for(served.key);
  served.headers.emplace_back("Content-Type", served.media_type);
  if (ends_with(served.key, ".html")) {
    served.headers.emplace_back("Content-Security-Policy", policy_with_script_hashes(policy, map.script_hashes));
  }
  return served;
}

}  // namespace vemo
