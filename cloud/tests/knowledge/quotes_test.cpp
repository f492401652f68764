// Quotes in whole sentences: which sentences a quote takes, how omissions read, and the check that a quote is
// faithful to its source.

#include <gtest/gtest.h>

#include "knowledge/quotes.h"

namespace vemo::cloud::testing {
namespace {

using knowledge::is_faithful_quote;
using knowledge::quote_of;

// An article whose first sentence states the rule, shaped as the library's labour arbitration limitation.
const std::string kArticle =
    "申请仲裁的时效期间为一年。时效期间从知道权利被侵害之日起计算。前款规定的时效，因主张权利而中断。"
    "从中断时起，时效期间重新计算。因不可抗力不能申请仲裁的，时效中止。拖欠劳动报酬的，不受时效期间的限制；"
    "但是，劳动关系终止的，应当自终止之日起一年内提出。";

// One case for quote_of: the first fields are its arguments in call order, and quote is the exact
// text expected back. The rows fill it by position, so a new field belongs at the end or every row
// shifts.
struct QuoteRow {
  const char* name;
  std::string text, query;
  // Counted in characters, not UTF-8 bytes: the first row's text is 10 characters but 30 bytes,
  // and it still fits a limit of 20.
  size_t max_chars;
  // Set for the article row alone, where the opening sentence must be kept although the query
  // matches a later one.
  bool lead;
  std::string quote;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the row type's namespace.
// Without it a failure prints the struct as raw bytes.
void PrintTo(const QuoteRow& row, std::ostream* os) { *os << row.name; }

class Quotes : public ::testing::TestWithParam<QuoteRow> {};

TEST_P(Quotes, AreWholeSentencesWithTheirOmissionsMarked) {
  const QuoteRow& r = GetParam();
  std::string quote = quote_of(r.text, r.query, r.max_chars, r.lead);
  EXPECT_EQ(quote, r.quote);
  // An empty quote counts as unfaithful, as the last Faithful row shows, so the row with nothing
  // to quote has to skip the check.
  if (!quote.empty()) {
    // Ties the two functions together: whatever quote_of builds, its sentence ends and gap marks
    // must satisfy the checker on the same text.
    EXPECT_TRUE(is_faithful_quote(quote, r.text)) << quote;
  }
}

// The limit is inclusive and gap marks do not use it up: two neighbouring sentences of 5
// characters fill a limit of 10, and the closing …… comes on top. A semicolon ends a sentence just
// as a full stop does. The line-break and [L1] rows have a limit of 100, so what they leave out is
// not for lack of room.
INSTANTIATE_TEST_SUITE_P(
    Knowledge, Quotes,
    ::testing::Values(
        QuoteRow{"a text that fits is quoted whole", "甲。乙讲违约金；丙。", "违约金", 20, false, "甲。乙讲违约金；丙。"},
        QuoteRow{"the best sentence, omissions either side", "第一句讲租赁。第二句讲违约金过高可以请求减少；第三句讲定金。",
                 "违约金", 18, false, "……第二句讲违约金过高可以请求减少；……"},
        QuoteRow{"an article keeps its rule and marks the gap", kArticle, "拖欠劳动报酬的时效", 40, true,
                 "申请仲裁的时效期间为一年。……拖欠劳动报酬的，不受时效期间的限制；……"},
        QuoteRow{"neighbouring sentences join without a gap", "甲讲定金。乙讲定金。丙。丁。", "定金", 10, false,
                 "甲讲定金。乙讲定金。……"},
        QuoteRow{"a sentence longer than the limit stays whole", "没有句号的一段很长的文字讲违约金", "违约金", 5, false,
                 "没有句号的一段很长的文字讲违约金"},
        QuoteRow{"a closing quotation mark belongs to its sentence", "他说：“借款五万元。”后来没还。", "借款", 10, false,
                 "他说：“借款五万元。”……"},
        QuoteRow{"a quote stays on its line", "借款合同\n第一句讲违约金。第二句。\n第三句。", "违约金", 100, false,
                 "……第一句讲违约金。第二句。……"},
        QuoteRow{"a sentence carrying a marker is never quoted", "依照约定支付违约金[L1]。另行约定违约金的除外。", "违约金", 100,
                 false, "……另行约定违约金的除外。"},
        QuoteRow{"nothing to quote", "", "违约", 10, false, ""}));

struct FaithRow {
  const char* name;
  std::string quote;
  bool faithful;
};
void PrintTo(const FaithRow& row, std::ostream* os) { *os << row.name; }

class Faithful : public ::testing::TestWithParam<FaithRow> {};

TEST_P(Faithful, OnlyWholeVerbatimSentencesInOrderWithEveryGapMarked) {
  // Four sentences, the second closed by a semicolon, so that one can be quoted or left out
  // separately from the third.
  const std::string source = "甲条讲借款。乙条讲利息；丙条讲违约金。丁条讲管辖。";
  EXPECT_EQ(is_faithful_quote(GetParam().quote, source), GetParam().faithful) << GetParam().quote;
}

// Marks must match the gaps exactly in both directions: a missing one fails, and so does one
// between the first and second sentences, which are adjacent in the source.
INSTANTIATE_TEST_SUITE_P(Knowledge, Faithful,
                         ::testing::Values(FaithRow{"whole text", "甲条讲借款。乙条讲利息；丙条讲违约金。丁条讲管辖。", true},
                                           FaithRow{"first and a later one", "甲条讲借款。……丙条讲违约金。……", true},
                                           FaithRow{"a middle run", "……乙条讲利息；丙条讲违约金。……", true},
                                           FaithRow{"the cut end is not marked", "甲条讲借款。乙条讲利息；", false},
                                           FaithRow{"the cut start is not marked", "丁条讲管辖。", false},
                                           FaithRow{"a gap mark where nothing is left out", "甲条讲借款。……乙条讲利息；……", false},
                                           FaithRow{"part of a sentence", "……讲利息；……", false},
                                           FaithRow{"out of order", "……丙条讲违约金。……乙条讲利息；……", false},
                                           FaithRow{"a changed word", "甲条讲借钱。……", false},
                                           FaithRow{"only omissions", "……", false},
                                           FaithRow{"empty", "", false}));

}  // namespace
}  // namespace vemo::cloud::testing
