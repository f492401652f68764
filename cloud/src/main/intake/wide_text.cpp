#include "main/intake/wide_text.h"

#include "lib/text/utf8.h"

namespace vemo::cloud::main {

std::wstring widen(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    auto ch = vemo::decode_utf8_at(utf8, pos);
    if (!ch) {
      out.push_back(L'\ufffd');
      ++pos;
      continue;
    }
    out.push_back(static_cast<wchar_t>(ch->code_point));
    pos += ch->length;
  }
  return out;
}

std::string narrow(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (wchar_t w : text) vemo::append_utf8(out, static_cast<char32_t>(w));
  return out;
}

}  // namespace vemo::cloud::main
