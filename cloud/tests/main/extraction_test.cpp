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

TEST(ExtractionRoute, AnswersTheCandidatesOfTheTenant) {
  Stand s;
  Account a = s.account("ex@example.cn");
  json body = {{"sourceText", "2026年3月2日收到一审判决书。"}, {"eventCatalog", civil_events()}, {"ruleVersion", "civil-plaintiff/2026.2"}};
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
