// The contract-review playbook: a one-sided sales contract and the flags a buyer's lawyer must see, the
// same contract from the seller's side, a balanced contract with no false flags, the usual clauses a
// contract lacks, the redline's counts, and the wording of rates and periods the rules read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "main/documents/contract_text.h"
#include "main/documents/redline.h"

namespace vemo::cloud::testing {
namespace {

using main::documents::redline_sections;
using main::documents::RedlineRequest;

// Nine clauses written against the buyer. Clauses 2 to 8 each break at least one rule, clause 1 is
// covered by a rule without breaking it, and clause 9 meets none. The counts asserted below depend
// on this split, and the expected texts depend on the figures, such as 1% a day for the buyer
// against 0.01% for the seller.
const char* kOneSidedSale =
    "设备买卖合同\n"
    "甲方（买方）：北京某科技有限公司\n"
    "乙方（卖方）：上海某设备有限公司\n"
    "第一条 标的\n乙方向甲方出售工业设备一批，规格型号见附件清单，合同总价人民币500,000元。\n"
    "第二条 付款\n甲方应于本合同签订之日起5日内向乙方支付合同总价款的100%。\n"
    "第三条 交货\n交货地点由乙方指定，乙方应于收到全部货款后30日内交货。\n"
    "第四条 质量\n货物质量以乙方企业标准为准。\n"
    "第五条 验收\n甲方签收货物即视为验收合格，甲方对质量有异议的，应在签收后3日内书面提出，逾期视为无异议。\n"
    "第六条 违约责任\n甲方逾期付款的，每逾期一日，应按未付款项的1%向乙方支付违约金。"
    "乙方逾期交货的，每逾期一日，按逾期交货部分货款的0.01%向甲方支付违约金，违约金总额不超过合同总价的1%。\n"
    "第七条 合同解除\n乙方有权随时解除本合同，并提前三日书面通知甲方。\n"
    "第八条 争议解决\n因本合同发生的争议，由乙方所在地人民法院管辖。\n"
    "第九条 其他\n本合同一式两份，双方各执一份，自双方签字盖章之日起生效。\n";

// The same deal with terms that bind both sides alike: payment in stages, 15 days to inspect, one
// penalty rate and one cap for either party. It has eight clauses and touches the same topics as
// the one-sided contract, so a rule that reacts to a topic and not to its imbalance would raise a
// flag here.
const char* kBalancedSale =
    "设备买卖合同\n"
    "甲方（买方）：北京某科技有限公司\n"
    "乙方（卖方）：上海某设备有限公司\n"
    "第一条 标的与价款\n乙方向甲方出售工业设备一批，合同总价人民币500,000元，价格在合同履行期间不作调整。\n"
    "第二条 付款\n本合同签订后10日内，甲方向乙方支付合同总价的30%作为预付款；设备验收合格后30日内支付60%；"
    "质量保证期满后支付余款10%。\n"
    "第三条 交货\n乙方应于2025年6月30日前将设备运至甲方位于北京市海淀区某路1号的仓库。\n"
    "第四条 质量标准\n设备质量执行国家标准GB/T 1234-2020，并以双方共同封存的样品为准。\n"
    "第五条 验收\n甲方应在设备到达后15日内组织验收，对质量有异议的，应在验收期内书面提出；"
    "隐蔽瑕疵自发现之日起30日内提出。\n"
    "第六条 违约责任\n任何一方逾期履行的，每逾期一日，应按逾期部分金额的0.05%向对方支付违约金，"
    "违约金总额不超过合同总价的10%。\n"
    "第七条 合同解除\n任何一方严重违约，经守约方书面催告后30日内仍未改正的，守约方有权书面通知对方解除本合同。\n"
    "第八条 争议解决\n因本合同发生的争议，由被告住所地人民法院管辖。\n";

// In these contracts the stance "claimant" stands for the buyer, 甲方, and "respondent" for the
// seller, 乙方; "neutral" takes neither side.
json redline(const char* contract, const std::string& stance, const std::string& preset = "standard") {
  return redline_sections(RedlineRequest{"设备买卖合同", contract, stance, preset, ""});
}

// The 【审查意见】 of the section titled `heading`; "" when there is none.
std::string opinion_of(const json& sections, const std::string& heading) {
  // The heading has to match the whole title, number included. A misspelt one gives an empty
  // string, in which a check for an absent phrase passes, so callers should also look for
  // something that must be there.
  for (const json& s : sections) {
    if (s["title"] != heading) continue;
    std::string text = s["content"]["text"];
    size_t at = text.find("【审查意见】");
    return at == std::string::npos ? "" : text.substr(at);
  }
  return "";
}

// The first section sums up the review and the clauses follow from index 1. The call needs at
// least one section.
std::string overview_of(const json& sections) { return sections[0]["content"]["text"]; }

// One expectation about one clause. A clause that carries several flags appears in several rows.
struct FlagRow {
  const char* heading;
  const char* verdict;  // the rule and whom it disadvantages, or what an unflagged clause says
  const char* detail;   // the reason or the rewrite must say this ("" when nothing more)
};
void PrintTo(const FlagRow& row, std::ostream* os) { *os << row.heading << " " << row.verdict; }

class BuyerReviewOfAOneSidedSale : public ::testing::TestWithParam<FlagRow> {};

// Each row reviews the whole contract again and looks at one clause. An empty detail is found in
// any string, so for those rows the second check adds nothing.
TEST_P(BuyerReviewOfAOneSidedSale, FlagsWhatWorksAgainstTheBuyer) {
  std::string opinion = opinion_of(redline(kOneSidedSale, "claimant"), GetParam().heading);
  EXPECT_NE(opinion.find(GetParam().verdict), std::string::npos) << opinion;
  EXPECT_NE(opinion.find(GetParam().detail), std::string::npos) << opinion;
  EXPECT_EQ(opinion.find("未发现明显不利的约定"), std::string::npos) << opinion;
}

// Clause 6 shows that one clause can carry two flags: the unequal rates, and a cap that only the
// seller enjoys. That cap is 1% of 500,000, so 5,000 at most, while the buyer's penalty has no
// limit.
INSTANTIATE_TEST_SUITE_P(
    Playbook, BuyerReviewOfAOneSidedSale,
    ::testing::Values(
        FlagRow{"第二条 付款", "全款先付（对我方不利）", "签约后5日内"},
        FlagRow{"第三条 交货", "交货地点单方决定（对我方不利）", "交货地点为【双方确定的具体地址】"},
        FlagRow{"第四条 质量", "质量标准单方决定（对我方不利）", "执行国家标准"},
        FlagRow{"第五条 验收", "视为验收与异议期（对我方不利）", "质量异议期只有3日"},
        FlagRow{"第五条 验收", "货物一经签收即视为验收合格", "买方签收仅表明收到的货物数量与外观相符"},
        // 1% a day is 365% a year; 0.01% a day is 3.65%, and capped at 1% of the price.
        FlagRow{"第六条 违约责任", "违约金不对等（对我方不利）", "买方违约按每日1%（折合年化约365%），不设上限"},
        FlagRow{"第六条 违约责任", "违约金不对等", "卖方违约仅按每日0.01%（折合年化约3.65%），总额不超过合同总价的1%"},
        FlagRow{"第六条 违约责任", "责任上限单方受益（对我方不利）", "卖方的违约责任以合同总价的1%为限"},
        FlagRow{"第七条 合同解除", "单方解除权（对我方不利）", "删除卖方随时解除的约定"},
        FlagRow{"第八条 争议解决", "管辖地在一方所在地（对我方不利）", "由被告住所地人民法院管辖"},
        FlagRow{"第九条 其他", "未命中审查规则", ""},
        FlagRow{"第一条 标的", "已按「质量标准」审查，未见对我方不利的约定。", ""}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// The contract is unchanged and only the stance differs, so a term that burdens the buyer has to
// turn into one in the seller's favour and not simply vanish.
TEST(Playbook, TheSellersSideSeesTheSameTermsInItsFavour) {
  json sections = redline(kOneSidedSale, "respondent");
  std::string opinions;
  // Starts after the overview, so only the clauses are searched. dump() leaves Chinese characters
  // unescaped, which lets the search below match them.
  for (size_t i = 1; i < sections.size(); ++i) opinions += sections[i]["content"].dump();
  EXPECT_EQ(opinions.find("（对我方不利）"), std::string::npos) << opinions;
  for (const char* heading : {"第二条 付款", "第六条 违约责任", "第七条 合同解除", "第八条 争议解决"}) {
    EXPECT_NE(opinion_of(sections, heading).find("（对我方有利）"), std::string::npos) << heading;
  }
  EXPECT_NE(overview_of(sections).find("立场：我方是乙方（卖方）"), std::string::npos) << overview_of(sections);
}

// Without a side of our own, the flag names the burdened party. All seven flagged clauses are also
// counted as unequal, because each one favours the seller.
TEST(Playbook, ANeutralReviewNamesTheSideEachTermBurdens) {
  json sections = redline(kOneSidedSale, "neutral");
  EXPECT_NE(opinion_of(sections, "第二条 付款").find("全款先付（对买方不利）"), std::string::npos);
  EXPECT_NE(overview_of(sections).find("7 条需要关注（其中 7 条权利义务不对等）"), std::string::npos) << overview_of(sections);
}

// Runs the strict preset from each stance, so the contract has to stay free of flags under closer
// scrutiny as well. The list of flags covers the wording for a represented side and for a neutral
// review.
TEST(Playbook, ABalancedContractRaisesNoFlag) {
  for (const char* stance : {"claimant", "respondent", "neutral"}) {
    SCOPED_TRACE(stance);
    json sections = redline(kBalancedSale, stance, "strict");
    // Includes the overview, so a flag mentioned only in the summary would be found too.
    std::string all;
    for (const json& s : sections) all += s["content"].dump();
    for (const char* flag : {"（对我方不利）", "（对我方有利）", "（对买方不利）", "（对卖方不利）", "（权利义务不对等）",
                             "未命中审查规则，请人工审阅"}) {
      EXPECT_EQ(all.find(flag), std::string::npos) << flag << "\n" << all;
    }
    EXPECT_NE(overview_of(sections).find("共识别 8 条条款，0 条需要关注"), std::string::npos) << overview_of(sections);
  }
}

// The summary counts clauses, not flags: clause 6 has two flags but adds one to the seven. Seven
// flagged and one without a rule leave clause 1 of the nine, which was reviewed without a finding.
TEST(Playbook, TheSummaryCountsFollowTheFlags) {
  std::string overview = overview_of(redline(kOneSidedSale, "claimant"));
  EXPECT_NE(overview.find("共识别 9 条条款，7 条需要关注（其中 7 条对我方不利），1 条未命中审查规则，缺少 0 类常见条款。"),
            std::string::npos)
      << overview;
  EXPECT_NE(overview.find("· 第六条 违约责任：违约金不对等（对我方不利）、责任上限单方受益（对我方不利）"), std::string::npos)
      << overview;
}

// Two clauses cover only the goods and the payment, so five usual topics are absent. They are
// expected in this order in the last section, and their number is repeated in the overview.
TEST(Playbook, ListsTheUsualClausesAContractLacks) {
  const char* bare =
      "采购合同\n甲方（买方）：北京某科技有限公司\n乙方（卖方）：上海某设备有限公司\n"
      "第一条 甲方向乙方采购办公设备十台，总价五万元。\n第二条 甲方于收到设备后十日内付款。\n";
  json sections = redline(bare, "claimant");
  std::vector<std::string> topics;
  for (const json& item : sections.back()["content"]["items"]) {
    std::string text = item;
    // Keeps the topic before the first ：; an entry without one would be kept whole and fail the
    // comparison.
    topics.push_back(text.substr(0, text.find("：")));
  }
  EXPECT_EQ(topics, (std::vector<std::string>{"违约责任", "解除", "争议解决", "质量标准", "验收"}));
  EXPECT_NE(overview_of(sections).find("缺少 5 类常见条款"), std::string::npos) << overview_of(sections);
}

// The value is in percent, not a fraction: 1 stands for 1%.
struct PercentRow {
  const char* text;
  double percent;
};
void PrintTo(const PercentRow& row, std::ostream* os) { *os << row.text; }

class ContractPercent : public ::testing::TestWithParam<PercentRow> {};

// Each text holds exactly one rate, and the count is checked before the first entry is read.
TEST_P(ContractPercent, ReadsTheRateAsWritten) {
  auto found = main::documents::percents_in(GetParam().text);
  ASSERT_EQ(found.size(), 1u) << GetParam().text;
  EXPECT_DOUBLE_EQ(found[0].value, GetParam().percent);
}

// Rates in words are converted to percent: 万分之五 is 5 / 10,000 = 0.05%, 千分之一 is 1 / 1,000 = 0.1%.
// The full-width ％ counts like the ordinary sign.
INSTANTIATE_TEST_SUITE_P(Playbook, ContractPercent,
                         ::testing::Values(PercentRow{"按未付款项的1%支付", 1}, PercentRow{"按0.01％计", 0.01},
                                           PercentRow{"按百分之一计", 1}, PercentRow{"按日万分之五计", 0.05},
                                           PercentRow{"按千分之一计", 0.1}, PercentRow{"百分之零点五", 0.5},
                                           PercentRow{"百分之二十", 20}));

struct PeriodRow {
  const char* text;
  double days;  // 0: none
};
void PrintTo(const PeriodRow& row, std::ostream* os) { *os << row.text; }

class ContractPeriod : public ::testing::TestWithParam<PeriodRow> {};

// Zero in a row means that no period may be found, which differs from finding a period of zero
// days.
TEST_P(ContractPeriod, ReadsTheShortestPeriod) {
  auto days = main::documents::shortest_days(GetParam().text);
  if (GetParam().days == 0) {
    // The message is only built when the check fails, that is when there is a value to read.
    EXPECT_FALSE(days.has_value()) << *days;
  } else {
    ASSERT_TRUE(days.has_value());
    EXPECT_DOUBLE_EQ(*days, GetParam().days);
  }
}

// Hours become days, 48 / 24 = 2. Of 十五个工作日 and 30日 the shorter wins, with working days counted as
// plain days. A calendar date such as 3月5日 and the rate word 每日 are not periods.
INSTANTIATE_TEST_SUITE_P(Playbook, ContractPeriod,
                         ::testing::Values(PeriodRow{"应在签收后3日内书面提出", 3}, PeriodRow{"七天内提出异议", 7},
                                           PeriodRow{"收货后48小时内", 2}, PeriodRow{"十五个工作日内，最迟30日", 15},
                                           PeriodRow{"于2025年3月5日交货", 0}, PeriodRow{"每日按万分之五", 0}));

}  // namespace
}  // namespace vemo::cloud::testing
