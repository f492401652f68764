// The case facts read from a narrative: the table the web client's parser runs as well, the call's answer
// and the case-number check of a matter change.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "main/intake/case_clues.h"
#include "main/intake/case_text.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

std::vector<json> shared_rows() {
  std::ifstream in(VEMO_CASE_META_CASES);
  if (!in) throw std::runtime_error("case-meta table missing: " VEMO_CASE_META_CASES);
  std::vector<json> rows;
  for (const json& row : json::parse(in)) rows.push_back(row);
  return rows;
}

json value_of(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

class SharedCaseMetaTable : public ::testing::TestWithParam<json> {};

TEST_P(SharedCaseMetaTable, RulesFindWhatTheRowSays) {
  const json& row = GetParam();
  main::CaseTextFacts f = main::parse_case_text(row["text"].get<std::string>(), "2026-07-15");
  const std::pair<const char*, json> found[] = {
      {"caseNo", value_of(f.case_no)},   {"court", value_of(f.court)},       {"cause", value_of(f.cause)},
      {"caseType", value_of(f.case_type)}, {"role", value_of(f.role)},       {"plaintiff", value_of(f.plaintiff)},
      {"defendant", value_of(f.defendant)}};
  for (const auto& [key, value] : found) {
    if (row.contains(key)) {
      EXPECT_EQ(value, row[key]) << key << " of " << row["text"];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedCaseMetaTable, ::testing::ValuesIn(shared_rows()));

TEST(CaseText, TitleFollowsTheSidesAndDatesACauseAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"刘某诉某某有限公司买卖合同纠纷，我方是被告", "某某有限公司被诉 · 买卖合同纠纷"},
      {"刘某诉我方民间借贷纠纷", "刘某诉我方 · 民间借贷纠纷"},
      {"我方诉王某", "诉王某"},
      {"陈某涉嫌盗窃罪", "陈某 · 盗窃罪"},
      {"陈某某与某某银行之间的金融借款合同纠纷", "陈某某与某某银行 · 金融借款合同纠纷"},
      {"房屋买卖合同纠纷", "房屋买卖合同纠纷 · 7月5日"},
      {"（2024）京0105民初12345号", "(2024)京0105民初12345号"},
  };
  for (const auto& [text, title] : cases) {
    EXPECT_EQ(main::parse_case_text(text, "2026-07-05").title, title) << text;
  }
  EXPECT_FALSE(main::parse_case_text("  \n ", "2026-07-05").title);
}

TEST(CaseText, CauseIsTheLongestDictionaryNameWithItsCaseType) {
  struct Row {
    const char* text;
    const char* cause;
    const char* code_prefix;
    const char* case_type;
  };
  const Row rows[] = {
      // The longer name wins over the shorter ones it holds (买卖合同纠纷, 合同纠纷).
      {"甲乙之间的分期付款买卖合同纠纷", "分期付款买卖合同纠纷", "MS", "civil"},
      {"被指控故意伤害罪", "故意伤害罪", "", "criminal"},
      {"对工伤认定不服", "工伤认定", "", "administrative"},
      // Two-character names are ordinary words.
      {"被罚款两千元", nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    main::CaseTextFacts f = main::parse_case_text(row.text, "2026-07-05");
    EXPECT_EQ(value_of(f.cause), row.cause ? json(row.cause) : json(nullptr)) << row.text;
    EXPECT_EQ(value_of(f.case_type), row.case_type ? json(row.case_type) : json(nullptr)) << row.text;
    if (row.cause) {
      ASSERT_TRUE(f.cause_code) << row.text;
      EXPECT_EQ(f.cause_code->rfind(row.code_prefix, 0), 0u) << *f.cause_code;
    }
  }
}

struct SidesRow {
  const char* text;
  const char* plaintiff;  // null: none found
  const char* defendant;
  const char* role;
};
void PrintTo(const SidesRow& row, std::ostream* os) { *os << row.text; }

class NarrativeSides : public ::testing::TestWithParam<SidesRow> {};

// Who lent, is owed or was employed is the one who would sue.
TEST_P(NarrativeSides, FollowTheCommonPhrasings) {
  const SidesRow& row = GetParam();
  main::CaseTextFacts f = main::parse_case_text(row.text, "2026-07-15");
  auto opt = [](const char* v) { return v ? json(v) : json(nullptr); };
  EXPECT_EQ(value_of(f.plaintiff), opt(row.plaintiff));
  EXPECT_EQ(value_of(f.defendant), opt(row.defendant));
  EXPECT_EQ(value_of(f.role), opt(row.role));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NarrativeSides,
    ::testing::Values(
        SidesRow{"张三于2023年3月1日借给李四20万元，约定年利率12%，2024年3月1日到期，李四至今未还", "张三", "李四", nullptr},
        SidesRow{"李四于2023年3月1日向张三借款20万元", "张三", "李四", nullptr},
        SidesRow{"王五出借给甲科技有限公司人民币50万元", "王五", "甲科技有限公司", nullptr},
        SidesRow{"李四欠张三货款5万元", "张三", "李四", nullptr},
        SidesRow{"甲科技有限公司拖欠王五工资三个月", "王五", "甲科技有限公司", nullptr},
        SidesRow{"乙物流有限公司于2021年雇佣赵六担任司机", "赵六", "乙物流有限公司", nullptr},
        SidesRow{"孙七于2022年5月入职丙餐饮有限公司，任厨师", "孙七", "丙餐饮有限公司", nullptr},
        // A suit named outright comes first.
        SidesRow{"刘某诉王某民间借贷纠纷，王某欠刘某10万元", "刘某", "王某", nullptr},
        // The lawyer's own side lent: a plaintiff's case.
        SidesRow{"我借给李四5万元，一直没还", nullptr, "李四", "plaintiff"},
        SidesRow{"公司拖欠工资", nullptr, nullptr, nullptr}));

TEST(CaseNumber, WholeTextMustBeOneNumber) {
  for (const char* good : {"(2024)京0105民初12345号", "（2024）京0105民初12345号", " ( 2023 ) 最高法 民申 8 号 ",
                           "(2024)民初1号"}) {
    EXPECT_TRUE(main::is_case_number(good)) << good;
  }
  for (const char* bad : {"", "京0105民初12345号", "(2024)京0105民初12345号之一", "第(2024)京0105民初12345号",
                          "(24)京0105民初12345号", "(2024)京0105民初123456789号", "待分配"}) {
    EXPECT_FALSE(main::is_case_number(bad)) << bad;
  }
}

TEST(CaseMetaCall, AnswersTheFactsInTheCloudsNamesAndRefusesBlankText) {
  Stand s;
  Account a = s.account("meta@example.cn");
  Reply r = main_call(s, a, "POST", "/practice/case-meta",
                      {{"sourceText", "刘某诉某某有限公司买卖合同纠纷，（2024）京0105民初12345号，我方是被告，"
                                      "北京市朝阳区人民法院已受理"}});
  ASSERT_EQ(r.status, 200) << r.body;
  json d = r.data();
  EXPECT_EQ(d["ourParty"], "某某有限公司");
  EXPECT_EQ(d["counterparty"], "刘某");
  EXPECT_EQ(d["suggestedRole"], "defendant");
  EXPECT_EQ(d["suggestedCaseType"], "civil");
  EXPECT_EQ(d["causeName"], "买卖合同纠纷");
  EXPECT_TRUE(d["causeCode"].is_string());
  EXPECT_EQ(d["court"], "北京市朝阳区人民法院");
  EXPECT_EQ(d["caseNo"], "(2024)京0105民初12345号");
  EXPECT_EQ(d["suggestedTitle"], "某某有限公司被诉 · 买卖合同纠纷");

  Reply nothing = main_call(s, a, "POST", "/practice/case-meta", {{"sourceText", "你好"}});
  ASSERT_EQ(nothing.status, 200) << nothing.body;
  for (const char* key : {"ourParty", "counterparty", "suggestedRole", "causeName", "court", "caseNo", "suggestedTitle"}) {
    EXPECT_TRUE(nothing.data()[key].is_null()) << key;
  }

  // A long run of blanks inside a case number is read like one.
  Reply spaced = main_call(s, a, "POST", "/practice/case-meta",
                           {{"sourceText", "（" + std::string(19000, ' ') + "2024）京0105民初1号"}});
  ASSERT_EQ(spaced.status, 200);
  EXPECT_EQ(spaced.data()["caseNo"], "(2024)京0105民初1号");

  for (const json& body : {json{{"sourceText", "   "}}, json::object(), json{{"sourceText", 5}}}) {
    Reply bad = main_call(s, a, "POST", "/practice/case-meta", body);
    EXPECT_EQ(bad.status, 400) << body;
    EXPECT_EQ(bad.data()["field"], "sourceText") << body;
  }
}

TEST(MatterCaseNumber, PatchRefusesTextThatIsNoCaseNumberAndChangesNothing) {
  Stand s;
  Account a = s.account("caseno@example.cn");
  std::string id = make_matter(s, a, "王五诉赵六");
  Reply bad = main_call(s, a, "PATCH", "/matters/" + id, {{"court", "某区人民法院"}, {"caseNo", "案号待分配"}});
  ASSERT_EQ(bad.status, 400) << bad.body;
  EXPECT_EQ(bad.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(bad.data()["field"], "caseNo");
  EXPECT_EQ(bad.data()["message"], "案号格式不正确");
  json m = main_call(s, a, "GET", "/matters/" + id).data()["matter"];
  EXPECT_TRUE(m["court"].is_null());
  EXPECT_TRUE(m["caseNo"].is_null());

  Reply good = main_call(s, a, "PATCH", "/matters/" + id, {{"court", "某区人民法院"}, {"caseNo", "( 2024 ) 京0105 民初 7 号"}});
  ASSERT_EQ(good.status, 200) << good.body;
  EXPECT_EQ(good.data()["matter"]["court"], "某区人民法院");
  Reply cleared = main_call(s, a, "PATCH", "/matters/" + id, {{"caseNo", nullptr}});
  EXPECT_EQ(cleared.status, 200) << cleared.body;
}

}  // namespace
}  // namespace vemo::cloud::testing
