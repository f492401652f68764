#include "main/documents/readable_text.h"

#include "main/intake/wide_text.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kMinHan = 4;
constexpr size_t kNoisePerMille = 20;  // at most 2 % of the characters

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\u3000'; }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool is_latin(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool is_punctuation(wchar_t c) {
  static const std::wstring_view kMarks = L"。，、；：？！“”‘’（）《》【】—…·％,.;:?!%()/-";
  return kMarks.find(c) != std::wstring_view::npos;
}

// A letter reads when it stands in a word of letters or beside digits (LPR, A4, 3F), not alone among Chinese.
bool letter_reads(const std::wstring& text, size_t at) {
  auto word_char = [&](size_t i) { return i < text.size() && (is_latin(text[i]) || is_digit(text[i])); };
  return (at > 0 && word_char(at - 1)) || word_char(at + 1);
}
}  // namespace

std::string flattened(std::string_view text) {
  std::wstring wide = widen(text);
  std::wstring out;
  for (size_t i = 0; i < wide.size(); ++i) {
    if (!is_blank(wide[i])) {
      out += wide[i];
      continue;
    }
    size_t next = i;
    while (next < wide.size() && is_blank(wide[next])) ++next;
    bool between_han = !out.empty() && is_han(out.back()) && next < wide.size() && is_han(wide[next]);
    if (!between_han && !out.empty() && next < wide.size()) out += L' ';
    i = next - 1;
  }
  return narrow(out);
}

bool reads_cleanly(std::string_view text) {
  std::wstring wide = widen(flattened(text));
  size_t han = 0, noise = 0, counted = 0;
  for (size_t i = 0; i < wide.size(); ++i) {
    wchar_t c = wide[i];
    if (is_blank(c)) continue;
    ++counted;
    if (is_han(c)) {
      ++han;
    } else if (is_latin(c)) {
      noise += letter_reads(wide, i) ? 0 : 1;
    } else if (!is_digit(c) && !is_punctuation(c)) {
      ++noise;
    }
  }
  return han >= kMinHan && noise * 1000 <= counted * kNoisePerMille;
}

}  // namespace vemo::cloud::main::documents
