// The direct JSON writer against the serialiser whose bytes it must reproduce.

#include "lib/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace {

std::string serialised(const std::string& text) {
  return nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string written(const std::string& text) {
  std::string out = "x";  // appends after what is there
  vemo::append_json_string(out, text);
  return out.substr(1);
}

struct TextCase {
  const char* label;
  std::string text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class JsonString : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonString, SameBytesAsTheSerialiser) {
  EXPECT_EQ(written(GetParam().text), serialised(GetParam().text));
}

std::string every_ascii_byte() {
  std::string s;
  for (int c = 0; c < 0x80; ++c) s.push_back(static_cast<char>(c));
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonString,
    ::testing::Values(TextCase{"empty", ""}, TextCase{"plain", "/home/lawyer/cases/a.pdf"},
                      TextCase{"chinese", "（2024）京0105民初1号 张三诉李四"}, TextCase{"every_ascii_byte", every_ascii_byte()},
                      TextCase{"quotes_and_backslashes", "\"\\\"\\\\"}, TextCase{"nul_inside", std::string("甲\0乙", 7)},
                      TextCase{"del_and_separators", "\x7f\u2028\u2029\ufeff"}, TextCase{"beyond_bmp", "😀𠀀"},
                      TextCase{"stray_continuation", "a\x80\xbf" "b"}, TextCase{"overlong", "\xc0\xaf\xe0\x80\xaf"},
                      TextCase{"surrogate", "\xed\xa0\x80\xed\xbf\xbf"}, TextCase{"above_max", "\xf4\x90\x80\x80"},
                      TextCase{"cut_at_end", "甲\xe4\xb8"}, TextCase{"cut_before_ascii", "\xe4\xb8" "a\xf0\x9f\x98" "b"},
                      TextCase{"invalid_then_escapes", "\xff\"\n\x01"}, TextCase{"base64", std::string(5000, 'A') + "+/=="}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JsonNumber, PlainDecimal) {
  for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{1700000000},
                          std::numeric_limits<std::uint64_t>::max()}) {
    std::string out;
    vemo::append_json_number(out, v);
    EXPECT_EQ(out, nlohmann::ordered_json(v).dump());
  }
}

}  // namespace
