#include "lib/json_text.h"

#include <charconv>

#include "lib/text/utf8.h"

namespace vemo {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Copies runs that need no escaping whole. Returns false, having written part of it, at the first
// byte that is not valid UTF-8.
bool append_escaped(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const auto decoded = decode_utf8_at(text, i);
      if (!decoded) return false;
      i += decoded->length;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    run = ++i;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        out.append("\\u00");
        out.push_back(kHexDigits[c >> 4]);
        out.push_back(kHexDigits[c & 0xF]);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
  return true;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  if (append_escaped(out, text)) return;
  out.resize(start);
  append_escaped(out, utf8_lossy(text));
}

void append_json_number(std::string& out, std::uint64_t value) {
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace vemo
