// What drafting reads of a case's texts: the loan terms a narrative or a pleading states, whether recognised
// text reads cleanly enough to quote, and the citation markers a document never carries.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/documents/loan_terms.h"
#include "main/documents/markers.h"
#include "main/documents/readable_text.h"
#include "main/calculators/money.h"

namespace vemo::cloud::testing {
namespace {

using main::documents::LoanTerms;

// A text and the loan terms it should yield. Unstated numbers are nullopt and unstated names or
// dates are empty strings, so each row also checks that nothing is invented. Principal is in fen:
// 20万元 is 200,000 yuan, hence 20000000.
struct LoanRow {
  const char* name;
  const char* text;
  const char* lender;
  const char* borrower;
  std::optional<int64_t> principal_fen;
  std::optional<int64_t> annual_rate;
  const char* loan_date;
  const char* due_date;
  bool unpaid;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name for the parameter
// instead of the raw bytes of the struct.
void PrintTo(const LoanRow& row, std::ostream* os) { *os << row.name; }

class LoanTermsOfText : public ::testing::TestWithParam<LoanRow> {};

TEST_P(LoanTermsOfText, ReadsWhatTheTextStatesAndNothingMore) {
  const LoanRow& row = GetParam();
  LoanTerms t = main::documents::read_loan_terms(row.text);
  EXPECT_EQ(t.lender, row.lender);
  EXPECT_EQ(t.borrower, row.borrower);
  EXPECT_EQ(t.principal_fen, row.principal_fen);
  EXPECT_EQ(t.annual_rate, row.annual_rate);
  EXPECT_EQ(t.loan_date, row.loan_date);
  EXPECT_EQ(t.due_date, row.due_date);
  EXPECT_EQ(t.unpaid, row.unpaid);
}

// One percent as an integer rate. 10.8% is written 1080 * kPercent / 100, multiplying first so the
// fraction is not lost to integer division.
constexpr int64_t kPercent = main::kRateUnit;

// A monthly 1% is expected as an annual 12%, and 12.5万元 as 12500000 fen. 原告 and 被告 are roles, not
// names, so that row leaves both parties empty while its amount, rate and dates are still read.
// February 30 is dropped as a date without losing the parties or the principal.
INSTANTIATE_TEST_SUITE_P(
    Drafting, LoanTermsOfText,
    ::testing::Values(
        LoanRow{"Narrative", "张三于2023年3月1日借给李四20万元，约定年利率12%，2024年3月1日到期，李四至今未还", "张三",
                "李四", 20000000, 12 * kPercent, "2023-03-01", "2024-03-01", true},
        LoanRow{"BorrowerFirstWithThreeCharacterNames",
                "委托人王小明于2022年5月6日向陈建国借款人民币150,000元，月利率1%，借款期限至2022年11月6日。", "陈建国",
                "王小明", 15000000, 12 * kPercent, "2022-05-06", "2022-11-06", false},
        LoanRow{"OrganisationBorrowerAndDecimalWan",
                "2021-08-01，刘某某借给北京某某科技有限公司12.5万元，年息为10.8%，约定2022-08-01前归还，对方拒不归还。",
                "刘某某", "北京某某科技有限公司", 12500000, 1080 * kPercent / 100, "2021-08-01", "2022-08-01", true},
        LoanRow{"PleadingNamesSidesByRole",
                "原告于2023年3月1日向被告出借借款200000元，双方约定年利率12%，借款到期日为2024年3月1日。被告至今未偿还。",
                "", "", 20000000, 12 * kPercent, "2023-03-01", "2024-03-01", true},
        LoanRow{"NoLoanStated", "双方签订买卖合同，约定2024年1月1日交货。", "", "", std::nullopt, std::nullopt, "", "",
                false},
        LoanRow{"InvalidDateIsNotADate", "张三于2023年2月30日借给李四5000元", "张三", "李四", 500000, std::nullopt, "", "",
                false}));

struct ReadableRow {
  const char* name;
  const char* text;
  bool clean;
};
void PrintTo(const ReadableRow& row, std::ostream* os) { *os << row.name; }

class RecognisedText : public ::testing::TestWithParam<ReadableRow> {};

TEST_P(RecognisedText, ReadsCleanlyOnlyWithoutNoise) {
  EXPECT_EQ(main::documents::reads_cleanly(GetParam().text), GetParam().clean) << GetParam().text;
}

// Blanks between characters are tolerated, and so are LPR and A4 within a sentence. Symbols
// scattered through the text, or single letters wedged between characters, make it unfit, as does
// a text of digits with no Chinese at all.
INSTANTIATE_TEST_SUITE_P(
    Drafting, RecognisedText,
    ::testing::Values(
        ReadableRow{"TypedPleading", "借条\n今借到张三人民币200,000元整，约定于2024年3月1日前归还，年利率12%。借款人：李四", true},
        ReadableRow{"RecognisedWithSpacesBetweenCharacters", "今 借 到 张 三 人 民 币 贰 拾 万 元 整 。 借 款 人 ： 李 四", true},
        ReadableRow{"LettersInWords", "依据LPR的四倍计算，见附件A4。借款人：李四", true},
        ReadableRow{"StraySymbols", "今借到|_ 张三人 ~民币 ^贰拾$万 元#整 @借款 人* 李四", false},
        ReadableRow{"LoneLettersBetweenCharacters", "今i借l到张r三人j民币k贰拾万x元整", false},
        ReadableRow{"TooLittleChinese", "12 34 56", false}));

TEST(Drafting, MarkersAreRemovedWithTheBlankBeforeThem) {
  // Adjacent markers and one with a #S3 suffix all go, and the blank before [M1] goes too, so the
  // full stop closes up to the word.
  EXPECT_EQ(main::documents::without_markers("见借条 [M1]。依《民法典》第六百七十五条[L1][L2]、第六百七十六条[M2#S3]"),
            "见借条。依《民法典》第六百七十五条、第六百七十六条");
  // Brackets alone do not make a marker: other words or a lower-case letter inside them leave the
  // text untouched, blanks included.
  EXPECT_EQ(main::documents::without_markers("[案号] 与 [a1] 不是标记"), "[案号] 与 [a1] 不是标记");
}

}  // namespace
}  // namespace vemo::cloud::testing
