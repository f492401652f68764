#pragma once
// UTF-8 checks, decoding and repair. Invalid input is replaced as the WHATWG decoder does: one U+FFFD
// for every maximal invalid subpart.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vemo {

// A copy of the bytes in which every invalid UTF-8 sequence (maximal subpart) becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are valid UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

struct Utf8Char {
  char32_t code_point;
  std::size_t length;  // bytes
};

// The character whose valid sequence starts at `pos`; none when the bytes there are not one.
std::optional<Utf8Char> decode_utf8_at(std::string_view bytes, std::size_t pos);

// Number of code points of valid UTF-8 text.
std::size_t utf8_char_count(std::string_view text);

// The longest prefix of at most max_bytes that does not cut a character in two.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Appends the UTF-8 form of a code point; a surrogate or a value above U+10FFFF appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// Latin-1 bytes as UTF-8 text: every byte is the character of the same number (0xE9 becomes "é").
std::string latin1_to_utf8(std::string_view bytes);

// True when the text holds a control character (U+0000–U+001F, U+007F–U+009F): a line break, NUL or ESC.
bool has_control_character(std::string_view text);

// Unicode White_Space, U+3000 included.
bool is_white_space(char32_t c);

// Removes leading and trailing Unicode White_Space; invalid bytes stop the trimming where they stand.
std::string_view trim_white_space(std::string_view text);

}  // namespace vemo
