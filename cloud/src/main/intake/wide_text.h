#pragma once
// The new-case parser works on code points (std::wstring holds one per element here), so its patterns can
// count Chinese characters the way a lawyer reads them.

#include <string>
#include <string_view>

namespace vemo::cloud::main {

std::wstring widen(std::string_view utf8);  // invalid bytes become U+FFFD
std::string narrow(std::wstring_view text);

// A Chinese character: U+4E00 to U+9FA5.
inline bool is_han(wchar_t c) { return c >= L'\u4e00' && c <= L'\u9fa5'; }
// The range as a character-class piece of a pattern.
inline constexpr const wchar_t* kHan = L"\u4e00-\u9fa5";

}  // namespace vemo::cloud::main
