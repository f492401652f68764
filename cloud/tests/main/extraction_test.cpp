// Extraction of event candidates from free text against a track's catalogue: dates in their written forms,
// events by name or synonym, further dates, court and case number into the payload, the sentence as evidence,
// and what goes to review.

#include <gtest/gtest.h>

#include "ai/extraction.h"
#include "core/shipped.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

const json& civil_events() {
  static const json kEvents = shipped_json("tracks/civil-plaintiff.json")["events"];
  return kEvents;
}

TEST(Extraction, ReadsEventsDatesCourtsAndCaseNumbers) {
  json out = ai::extract_events(
      "2026年3月2日收到北京市朝阳区人民法院的开庭传票，定于2026年3月20日开庭。"
      "3月5日法院立案受理，案号（2026）京0105民初123号！今天收到一审判决书",
      civil_events(), "2026-03-10");
  ASSERT_EQ(out["candidates"].size(), 3u) << out.dump(2);
  EXPECT_EQ(out["reviewCandidates"], json::array());
  const json& summons = out["candidates"][0];
  EXPECT_EQ(summons["eventCode"], "summons_served");
  EXPECT_EQ(summons["occurredAt"], "2026-03-02");
  EXPECT_EQ(summons["payload"], json({{"hearingDate", "2026-03-20"}, {"court", "北京市朝阳区人民法院"}}));
  EXPECT_EQ(summons["evidence"][0]["quote"], "2026年3月2日收到北京市朝阳区人民法院的开庭传票，定于2026年3月20日开庭");
  const json& filed = out["candidates"][1];
  EXPECT_EQ(filed["eventCode"], "case_filed");
  EXPECT_EQ(filed["occurredAt"], "2026-03-05");
  EXPECT_EQ(filed["payload"]["docketNo"], "（2026）京0105民初123号");
  EXPECT_EQ(out["candidates"][2]["eventCode"], "first_judgment_served");
  EXPECT_EQ(out["candidates"][2]["occurredAt"], "2026-03-10");
}

TEST(Extraction, UndatedOrAmbiguousSentencesGoToReview) {
  json catalog = json::parse(R"([{"code": "a", "name": "甲事件", "synonyms": ["送达"]},
                                  {"code": "b", "name": "乙事件", "synonyms": ["送达"]},
                                  {"code": "c", "name": "撤回起诉"}])");
  json out = ai::extract_events("明天送达。当事人撤回起诉。2026-13-01撤回起诉。与本案无关的一句话。", catalog, "2026-03-10");
  EXPECT_EQ(out["candidates"], json::array());
  ASSERT_EQ(out["reviewCandidates"].size(), 3u) << out.dump(2);
  EXPECT_TRUE(out["reviewCandidates"][0]["eventCode"].is_null());
  EXPECT_EQ(out["reviewCandidates"][0]["occurredAt"], "2026-03-11");
  EXPECT_NE(out["reviewCandidates"][0]["issues"][0].get<std::string>().find("甲事件、乙事件"), std::string::npos);
  EXPECT_EQ(out["reviewCandidates"][1]["eventCode"], "c");
  EXPECT_TRUE(out["reviewCandidates"][1]["occurredAt"].is_null());
  EXPECT_TRUE(out["reviewCandidates"][2]["occurredAt"].is_null());  // no 13th month
}

// The narrative of a loan: the loan with its parties, sum and rate, and the due date that starts limitation.
TEST(Extraction, ALoanNarrativeGivesTheLoanAndItsDueDate) {
  json out = ai::extract_events("张三于2023年3月1日借给李四20万元，约定年利率12%，2024年3月1日到期，李四至今未还",
                                civil_events(), "2026-03-10");
  EXPECT_EQ(out["reviewCandidates"], json::array()) << out.dump(2);
  ASSERT_EQ(out["candidates"].size(), 2u) << out.dump(2);
  const json& loan = out["candidates"][0];
  EXPECT_EQ(loan["eventCode"], "loan_disbursed");
  EXPECT_EQ(loan["occurredAt"], "2023-03-01");
  EXPECT_EQ(loan["payload"],
            json({{"amount", 200000}, {"annualRatePercent", 12}, {"payer", "张三"}, {"payee", "李四"}}));
  EXPECT_EQ(loan["evidence"][0]["quote"], "张三于2023年3月1日借给李四20万元，约定年利率12%");
  const json& due = out["candidates"][1];
  EXPECT_EQ(due["eventCode"], "repayment_due");
  EXPECT_EQ(due["occurredAt"], "2024-03-01");
  EXPECT_EQ(due["evidence"][0]["quote"], "2024年3月1日到期，李四至今未还");
}

struct LoanRow {
  const char* text;
  const char* occurred_at;
  json payload;
};
void PrintTo(const LoanRow& row, std::ostream* os) { *os << row.text; }

class LoanPhrasings : public ::testing::TestWithParam<LoanRow> {};

TEST_P(LoanPhrasings, FillTheLoansPayload) {
  json out = ai::extract_events(GetParam().text, civil_events(), "2026-03-10");
  ASSERT_EQ(out["candidates"].size(), 1u) << out.dump(2);
  EXPECT_EQ(out["candidates"][0]["eventCode"], "loan_disbursed");
  EXPECT_EQ(out["candidates"][0]["occurredAt"], GetParam().occurred_at);
  EXPECT_EQ(out["candidates"][0]["payload"], GetParam().payload);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoanPhrasings,
    ::testing::Values(
        LoanRow{"2023年3月1日，李四向张三借款200,000元，月利率1%", "2023-03-01",
                {{"amount", 200000}, {"annualRatePercent", 12}, {"payer", "张三"}, {"payee", "李四"}}},
        LoanRow{"2023年5月10日王五借钱给赵六3万元，年息6%", "2023-05-10",
                {{"amount", 30000}, {"annualRatePercent", 6}, {"payer", "王五"}, {"payee", "赵六"}}},
        // The lawyer's own side is no name.
        LoanRow{"我于2023年5月10日出借给甲科技有限公司人民币1.5万元", "2023-05-10",
                {{"amount", 15000}, {"payee", "甲科技有限公司"}}},
        // A date without a year is of the year the text last named.
        LoanRow{"2022年，张三在12月5日借给李四5000元", "2022-12-05",
                {{"amount", 5000}, {"payer", "张三"}, {"payee", "李四"}}}));

TEST(Extraction, ALoanWithoutItsSumIsLeftForReviewAndAnUnpaidDebtRecordsNoRepayment) {
  json out = ai::extract_events("2023年3月1日张三借给李四一笔钱。李四至今未还款。", civil_events(), "2026-03-10");
  EXPECT_EQ(out["candidates"], json::array());
  ASSERT_EQ(out["reviewCandidates"].size(), 1u) << out.dump(2);
  EXPECT_EQ(out["reviewCandidates"][0]["eventCode"], "loan_disbursed");
  EXPECT_EQ(out["reviewCandidates"][0]["issues"], json::array({"原文没有写明出借金额，请补上后再记录"}));
}

struct SmsRow {
  const char* name;
  const char* text;
  const char* today;
  const char* event_code;
  json payload;
  bool past;  // left for review with the issue that the hearing is past
};
void PrintTo(const SmsRow& row, std::ostream* os) { *os << row.name; }

class CourtSms : public ::testing::TestWithParam<SmsRow> {};

TEST_P(CourtSms, CarriesTheHearingsTimeAndRoom) {
  const SmsRow& row = GetParam();
  json out = ai::extract_events(row.text, civil_events(), row.today);
  const json& list = out[row.past ? "reviewCandidates" : "candidates"];
  ASSERT_EQ(list.size(), 1u) << out.dump(2);
  EXPECT_EQ(out[row.past ? "candidates" : "reviewCandidates"], json::array());
  EXPECT_EQ(list[0]["eventCode"], row.event_code);
  EXPECT_EQ(list[0]["payload"], row.payload);
  if (row.past) {
    ASSERT_EQ(list[0]["issues"].size(), 1u);
    EXPECT_NE(list[0]["issues"][0].get<std::string>().find("已经过去"), std::string::npos) << list[0]["issues"];
  }
}

const char* kSms = "【北京市海淀区人民法院】张三：你诉李四民间借贷纠纷一案（(2025)京0108民初123号），"
                   "定于2025年10月20日9时30分在第三法庭开庭审理，请准时到庭。";

INSTANTIATE_TEST_SUITE_P(
    Rows, CourtSms,
    ::testing::Values(
        SmsRow{"Ahead", kSms, "2025-10-09", "hearing_held", {{"hearingNote", "9时30分 第三法庭"}}, false},
        SmsRow{"Past", kSms, "2025-10-21", "hearing_held", {{"hearingNote", "9时30分 第三法庭"}}, true},
        SmsRow{"AfternoonInARoomByNumber", "本院定于2026年4月8日下午2:30在5号法庭开庭，请携带证据原件。", "2026-04-01",
               "hearing_held", {{"hearingNote", "下午2:30 5号法庭"}}, false},
        SmsRow{"SummonsWithItsHearingDate",
               "2026年3月2日收到开庭传票，定于2026年3月20日上午9点半在本院第十一审判庭开庭", "2026-03-10",
               "summons_served", {{"hearingDate", "2026-03-20"}, {"hearingNote", "上午9点半 第十一审判庭"}}, false},
        SmsRow{"SummonsOfAPastHearing", "2026年3月2日收到开庭传票，定于2026年3月20日9时在第一法庭开庭", "2026-03-21",
               "summons_served", {{"hearingDate", "2026-03-20"}, {"hearingNote", "9时 第一法庭"}}, true}));

TEST(ExtractionRoute, AnswersTheCandidatesOfTheTenant) {
  Stand s;
  Account a = s.account("ex@example.cn");
  json body = {{"sourceText", "2026年3月2日收到一审判决书。"}, {"eventCatalog", civil_events()}, {"ruleVersion", "civil-plaintiff/2026.3"}};
  Reply r = s.call("POST", "/api/ai/tenants/" + a.personal_tenant + "/practice/extractions", body, a.token);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.data()["candidates"][0]["eventCode"], "first_judgment_served");
  for (const json& bad : {json{{"eventCatalog", civil_events()}}, json{{"sourceText", "x"}, {"eventCatalog", "a"}}}) {
    EXPECT_EQ(s.call("POST", "/api/ai/tenants/" + a.personal_tenant + "/practice/extractions", bad, a.token).status, 400);
  }
  Account b = s.account("other@example.cn");
  EXPECT_EQ(s.call("POST", "/api/ai/tenants/" + a.personal_tenant + "/practice/extractions", body, b.token).status, 403);
}

}  // namespace
}  // namespace vemo::cloud::testing
