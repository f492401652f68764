#include "lib/text/utf8.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

const std::string R = "\xEF\xBF\xBD";

struct LossyCase {
  const char* name;
  std::string input;
  std::string expected;
  bool valid;
};

void PrintTo(const LossyCase& c, std::ostream* os) { *os << c.name; }

class Utf8Lossy : public testing::TestWithParam<LossyCase> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const auto& c = GetParam();
  EXPECT_EQ(vemo::utf8_lossy(c.input), c.expected);
  EXPECT_EQ(vemo::is_valid_utf8(c.input), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Lossy,
    testing::Values(LossyCase{"ascii", "abc.pdf", "abc.pdf", true},
                    LossyCase{"chinese", "合同纠纷", "合同纠纷", true},
                    LossyCase{"four_byte", "\xF0\x9F\x93\x84", "\xF0\x9F\x93\x84", true},
                    LossyCase{"nul", std::string("a\0b", 3), std::string("a\0b", 3), true},
                    LossyCase{"last_before_surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF", true},
                    LossyCase{"first_after_surrogates", "\xEE\x80\x80", "\xEE\x80\x80", true},
                    LossyCase{"max_code_point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", true},
                    LossyCase{"lone_continuation", "a\x80z", "a" + R + "z", false},
                    LossyCase{"two_continuations", "\x80\xBF", R + R, false},
                    LossyCase{"latin1_byte", "caf\xE9.pdf", "caf" + R + ".pdf", false},
                    LossyCase{"truncated_three_byte", "\xE5\x90" "b", R + "b", false},
                    LossyCase{"truncated_at_end", "x\xE5\x90", "x" + R, false},
                    LossyCase{"truncated_four_byte", "\xF0\x9F\x93" "a", R + "a", false},
                    LossyCase{"lead_at_end", "a\xC2", "a" + R, false},
                    LossyCase{"overlong", "\xC0\xAF", R + R, false},
                    LossyCase{"overlong_c1", "\xC1\xBF", R + R, false},
                    LossyCase{"overlong_three_byte", "\xE0\x9F\x80", R + R + R, false},
                    LossyCase{"overlong_four_byte", "\xF0\x80\x80\x80", R + R + R + R, false},
                    LossyCase{"surrogate", "\xED\xA0\x80", R + R + R, false},
                    LossyCase{"above_max", "\xF4\x90\x80\x80", R + R + R + R, false},
                    LossyCase{"f5_lead", "\xF5\x80\x80\x80", R + R + R + R, false},
                    LossyCase{"ff_byte", "\xFF", R, false},
                    // The example of maximal subparts: F1 80 80 | E1 80 | C2 | 80 | 80 | BF.
                    LossyCase{"maximal_subparts", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
                              "a" + R + R + R + "b" + R + "c" + R + R + "d", false},
                    LossyCase{"empty", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
  std::string bytes;
  std::size_t pos;
  std::optional<char32_t> code_point;
  std::size_t length;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << testing::PrintToString(c.bytes) << " @" << c.pos; }

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, DecodesOnlyValidSequences) {
  const auto& c = GetParam();
  const auto got = vemo::decode_utf8_at(c.bytes, c.pos);
  ASSERT_EQ(got.has_value(), c.code_point.has_value());
  if (got) {
    EXPECT_EQ(got->code_point, *c.code_point);
    EXPECT_EQ(got->length, c.length);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decode,
                         testing::Values(DecodeCase{"a", 0, U'a', 1}, DecodeCase{"x甲", 1, U'甲', 3},
                                         DecodeCase{"\xC2\xA0", 0, U'\u00A0', 2},
                                         DecodeCase{"\xF0\x9F\x93\x84", 0, U'\U0001F4C4', 4},
                                         DecodeCase{"\xE3\x80", 0, std::nullopt, 0},
                                         DecodeCase{"\xED\xB0\x80", 0, std::nullopt, 0},
                                         DecodeCase{"\x80", 0, std::nullopt, 0}, DecodeCase{"a", 1, std::nullopt, 0}));

struct TrimCase {
  std::string input;
  std::string expected;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class TrimWhiteSpace : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(vemo::trim_white_space(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TrimWhiteSpace,
                         testing::Values(TrimCase{"\u3000 甲某\t\u00A0", "甲某"}, TrimCase{"  ", ""},
                                         TrimCase{"甲 乙", "甲 乙"}, TrimCase{"\u2028报告.pdf\u205F", "报告.pdf"},
                                         TrimCase{"\u200B报告", "\u200B报告"},  // zero width space is not White_Space
                                         TrimCase{"\xFF 甲 ", "\xFF 甲"}, TrimCase{" a\x80", "a\x80"},
                                         TrimCase{" 甲\xE3\x80", "甲\xE3\x80"}, TrimCase{"", ""}));

TEST(Utf8CharCount, CountsCodePoints) {
  EXPECT_EQ(vemo::utf8_char_count("甲某诉乙某"), 5u);
  EXPECT_EQ(vemo::utf8_char_count("a\xF0\x9F\x93\x84"), 2u);
  EXPECT_EQ(vemo::utf8_char_count(""), 0u);
}

struct PrefixCase {
  std::string text;
  std::size_t max_bytes;
  std::string expected;
};
void PrintTo(const PrefixCase& c, std::ostream* os) { *os << testing::PrintToString(c.text) << " " << c.max_bytes; }

class Utf8Prefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(Utf8Prefix, CutsOnlyBetweenCharacters) {
  EXPECT_EQ(vemo::utf8_prefix(GetParam().text, GetParam().max_bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Prefix,
                         testing::Values(PrefixCase{"报告书", 9, "报告书"}, PrefixCase{"报告书", 8, "报告"},
                                         PrefixCase{"报告书", 7, "报告"}, PrefixCase{"报告书", 6, "报告"},
                                         PrefixCase{"报告书", 2, ""}, PrefixCase{"ab\xF0\x9F\x93\x84", 5, "ab"},
                                         PrefixCase{"abc", 0, ""}, PrefixCase{"abc", 10, "abc"}));

struct EncodeCase {
  char32_t code_point;
  std::string expected;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << "U+" << std::hex << static_cast<std::uint32_t>(c.code_point); }

class AppendUtf8 : public testing::TestWithParam<EncodeCase> {};

TEST_P(AppendUtf8, EncodesEachLengthBoundaryAndReplacesNonCharacters) {
  std::string out = "x";
  vemo::append_utf8(out, GetParam().code_point);
  EXPECT_EQ(out, "x" + GetParam().expected);
  // What was written reads back as the same character, or as U+FFFD where none can be written.
  const auto back = vemo::decode_utf8_at(out, 1);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->length, GetParam().expected.size());
  if (GetParam().expected != R) {
    EXPECT_EQ(back->code_point, GetParam().code_point);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AppendUtf8,
                         testing::Values(EncodeCase{U'\0', std::string(1, '\0')}, EncodeCase{0x7F, "\x7F"},
                                         EncodeCase{0x80, "\xC2\x80"}, EncodeCase{0xE9, "\xC3\xA9"},
                                         EncodeCase{0x7FF, "\xDF\xBF"}, EncodeCase{0x800, "\xE0\xA0\x80"},
                                         EncodeCase{U'甲', "甲"}, EncodeCase{0xD7FF, "\xED\x9F\xBF"},
                                         EncodeCase{0xD800, R}, EncodeCase{0xDFFF, R},
                                         EncodeCase{0xFFFF, "\xEF\xBF\xBF"}, EncodeCase{0x10000, "\xF0\x90\x80\x80"},
                                         EncodeCase{0x1F4C4, "\xF0\x9F\x93\x84"},
                                         EncodeCase{0x10FFFF, "\xF4\x8F\xBF\xBF"}, EncodeCase{0x110000, R}));

TEST(HasControlCharacter, FindsC0DeleteAndC1Only) {
  for (const std::string& text : {std::string("报\n告.txt"), std::string("a\x1B[31m"), std::string("a\0b", 3),
                                  std::string("\t"), std::string("\x7F"), std::string("\xC2\x85"),
                                  std::string("x\xC2\x9F")}) {
    EXPECT_TRUE(vemo::has_control_character(text)) << testing::PrintToString(text);
  }
  for (const std::string& text : {std::string("报告.pdf"), std::string(""), std::string("\xC2\xA0"),
                                  std::string("\xE2\x80\xA8"), std::string("\x85"), std::string("~ÿ")}) {
    EXPECT_FALSE(vemo::has_control_character(text)) << testing::PrintToString(text);
  }
}

TEST(Latin1ToUtf8, EveryByteBecomesTheCharacterOfItsNumber) {
  EXPECT_EQ(vemo::latin1_to_utf8("attachment; filename=\"caf\xE9.pdf\""), "attachment; filename=\"café.pdf\"");
  EXPECT_EQ(vemo::latin1_to_utf8(std::string("\x00\x7F\x80\xFF", 4)), std::string("\x00\x7F\xC2\x80\xC3\xBF", 6));
  // UTF-8 bytes sent as a header value are shown byte by byte, as a browser shows them.
  EXPECT_EQ(vemo::latin1_to_utf8("甲"), "\xC3\xA7\xC2\x94\xC2\xB2");
  EXPECT_EQ(vemo::latin1_to_utf8(""), "");
  // All 256 bytes give valid text.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_TRUE(vemo::is_valid_utf8(vemo::latin1_to_utf8(all)));
  EXPECT_EQ(vemo::utf8_char_count(vemo::latin1_to_utf8(all)), 256u);
}

}  // namespace
