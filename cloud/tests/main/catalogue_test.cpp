// Procedure tracks and cause dictionaries: the same for every signed-in user, read from shipped data.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/shipped.h"
#include "core/util.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

bool has_cjk(const std::string& s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xe4 && c <= 0xe9) return true;
  }
  return false;
}

Reply get(Stand& s, const Account& a, const std::string& path) { return s.call("GET", "/api/main" + path, nullptr, a.token); }

TEST(Tracks, ListsEveryCaseTypeWithBothRoles) {
  Stand s;
  Account a = s.account("t@example.cn");
  Reply r = get(s, a, "/tracks");
  ASSERT_EQ(r.status, 200) << r.body;
  std::vector<std::string> pairs;
  json entries = r.data()["entries"];
  for (const auto& e : entries) pairs.push_back(e["caseType"].get<std::string>() + ":" + e["role"].get<std::string>());
  EXPECT_EQ(pairs, (std::vector<std::string>{"civil:plaintiff", "civil:defendant", "criminal:plaintiff",
                                             "criminal:defendant", "administrative:plaintiff", "administrative:defendant",
                                             "arbitration:plaintiff", "arbitration:defendant", "execution:plaintiff",
                                             "execution:defendant"}));
  EXPECT_EQ(s.call("GET", "/api/main/tracks").status, 401);
  EXPECT_EQ(s.call("GET", "/api/main/tracks/civil/plaintiff").status, 401);
}

struct Modelled {
  const char* case_type;
  const char* role;
  std::vector<std::string> stage_words;  // each in some stage's name
};
void PrintTo(const Modelled& row, std::ostream* os) { *os << row.case_type << "/" << row.role; }

class ModelledTrack : public ::testing::TestWithParam<Modelled> {};

TEST_P(ModelledTrack, AnswersAWellFormedModel) {
  Stand s;
  Account a = s.account("m@example.cn");
  Reply r = get(s, a, std::string("/tracks/") + GetParam().case_type + "/" + GetParam().role);
  ASSERT_EQ(r.status, 200) << r.body;
  json t = r.data();
  EXPECT_EQ(t["caseType"], GetParam().case_type);
  EXPECT_EQ(t["role"], GetParam().role);
  EXPECT_TRUE(has_cjk(t["name"].get<std::string>()));
  EXPECT_FALSE(t["version"].get<std::string>().empty());

  std::set<std::string> stage_codes;
  std::string stage_names;
  for (const auto& stage : t["stages"]) {
    EXPECT_TRUE(stage_codes.insert(stage["code"].get<std::string>()).second) << stage.dump();
    EXPECT_TRUE(has_cjk(stage["name"].get<std::string>())) << stage.dump();
    stage_names += stage["name"].get<std::string>() + "|";
  }
  EXPECT_TRUE(stage_codes.count(t["initialStage"].get<std::string>())) << t["initialStage"];
  for (const auto& word : GetParam().stage_words) EXPECT_NE(stage_names.find(word), std::string::npos) << word;

  std::set<std::string> event_codes;
  bool has_required = false, has_date = false, has_enum = false;
  for (const auto& e : t["events"]) {
    SCOPED_TRACE(e.dump());
    std::string code = e["code"].get<std::string>();
    EXPECT_TRUE(event_codes.insert(code).second);
    EXPECT_EQ(code.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos);
    EXPECT_TRUE(has_cjk(e["name"].get<std::string>()));
    const json& schema = e["payloadSchema"];
    ASSERT_TRUE(schema["properties"].is_object());
    for (const auto& key : schema["required"]) {
      EXPECT_TRUE(schema["properties"].contains(key.get<std::string>())) << key;
      has_required = true;
    }
    for (const auto& [key, prop] : schema["properties"].items()) {
      std::string type = prop.value("type", "string");
      EXPECT_TRUE(type == "string" || type == "number" || type == "integer" || type == "boolean") << key;
      if (prop.contains("format")) {
        EXPECT_EQ(prop["format"], "date") << key;
        EXPECT_EQ(type, "string") << key;
        has_date = true;
      }
      if (prop.contains("enum")) {
        for (const auto& v : prop["enum"]) EXPECT_TRUE(v.is_string()) << key;
        has_enum = true;
      }
    }
  }
  EXPECT_GE(event_codes.size(), 10u);
  EXPECT_TRUE(has_required);
  EXPECT_TRUE(has_date);
  if (std::string(GetParam().case_type) == "civil") {
    EXPECT_TRUE(has_enum);
  }
}

INSTANTIATE_TEST_SUITE_P(Main, ModelledTrack,
                         ::testing::Values(Modelled{"civil", "plaintiff", {"立案", "举证", "开庭", "判决", "上诉", "执行"}},
                                           Modelled{"civil", "defendant", {"答辩", "举证", "开庭", "判决", "上诉"}},
                                           Modelled{"criminal", "defendant", {"侦查", "审查起诉", "审理", "上诉"}}));

TEST(Tracks, PairsWithoutModelAreNotFound) {
  Stand s;
  Account a = s.account("n@example.cn");
  for (const char* path : {"/tracks/criminal/plaintiff", "/tracks/administrative/plaintiff",
                           "/tracks/administrative/defendant", "/tracks/arbitration/plaintiff",
                           "/tracks/execution/defendant", "/tracks/civil/thirdParty", "/tracks/family/plaintiff",
                           "/tracks/CIVIL/plaintiff"}) {
    Reply r = get(s, a, path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.data()["code"], "NOT_FOUND") << path;
  }
}

std::vector<std::string> names_of(const json& entries) { return strings_of(entries, "name"); }

struct CauseQuery {
  const char* name;
  const char* case_type;
  std::string keyword;  // empty: no keyword
  std::vector<std::string> first;  // the first names answered, in order
  size_t count;
};
void PrintTo(const CauseQuery& row, std::ostream* os) { *os << row.name; }

class CauseSearch : public ::testing::TestWithParam<CauseQuery> {};

TEST_P(CauseSearch, RanksExactThenPrefixThenTheRest) {
  Stand s;
  Account a = s.account("c@example.cn");
  std::string path = std::string("/case-causes/") + GetParam().case_type;
  if (!GetParam().keyword.empty()) path += "?keyword=" + percent_encode(GetParam().keyword);
  Reply r = get(s, a, path);
  ASSERT_EQ(r.status, 200) << r.body;
  auto names = names_of(r.data()["entries"]);
  EXPECT_EQ(names.size(), GetParam().count) << r.body;
  names.resize(std::min(names.size(), GetParam().first.size()));
  EXPECT_EQ(names, GetParam().first) << r.body;
}

INSTANTIATE_TEST_SUITE_P(
    Main, CauseSearch,
    ::testing::Values(
        CauseQuery{"CivilTopLevel", "civil", "", {"人格权纠纷", "婚姻家庭、继承纠纷", "物权纠纷", "合同、准合同纠纷"}, 8},
        CauseQuery{"PrefixBeforeContained", "civil", "买卖合同",
                   {"买卖合同纠纷", "分期付款买卖合同纠纷", "房屋买卖合同纠纷"}, 3},
        CauseQuery{"ExactFirst", "civil", "劳动争议", {"劳动争议", "劳动争议、人事争议"}, 2},
        CauseQuery{"ByCode", "civil", "ms04010902", {"民间借贷纠纷"}, 1},
        CauseQuery{"EveryTerm", "civil", " 租赁  房屋 ", {"房屋租赁合同纠纷"}, 1},
        CauseQuery{"Divorce", "civil", "离婚", {"离婚纠纷", "离婚后财产纠纷"}, 2},
        CauseQuery{"Crimes", "criminal", "诈骗", {"诈骗罪", "金融诈骗罪", "集资诈骗罪", "信用卡诈骗罪", "合同诈骗罪"}, 5},
        CauseQuery{"Theft", "criminal", "盗窃罪", {"盗窃罪"}, 1},
        CauseQuery{"Administrative", "administrative", "工伤", {"工伤认定"}, 1},
        CauseQuery{"NoMatch", "civil", "星际航行纠纷", {}, 0}));

TEST(CaseCauses, OneCauseWithItsAncestorsAndChildren) {
  Stand s;
  Account a = s.account("one@example.cn");
  Reply r = get(s, a, "/case-causes/civil/MS04010902");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.data(), json({{"code", "MS04010902"},
                            {"name", "民间借贷纠纷"},
                            {"parentCode", "MS040109"},
                            {"ancestors",
                             {{{"code", "MS04"}, {"name", "合同、准合同纠纷"}},
                              {{"code", "MS0401"}, {"name", "合同纠纷"}},
                              {{"code", "MS040109"}, {"name", "借款合同纠纷"}}}}}));
  Reply crime = get(s, a, "/case-causes/criminal/XS264");
  ASSERT_EQ(crime.status, 200) << crime.body;
  EXPECT_EQ(crime.data()["name"], "盗窃罪");
  EXPECT_EQ(names_of(crime.data()["ancestors"]), (std::vector<std::string>{"侵犯财产罪"}));
  Reply top = get(s, a, "/case-causes/administrative/XZ01");
  EXPECT_TRUE(top.data()["parentCode"].is_null());
  EXPECT_EQ(top.data()["ancestors"], json::array());

  Reply children = get(s, a, "/case-causes/civil/MS040109/children");
  ASSERT_EQ(children.status, 200) << children.body;
  EXPECT_EQ(names_of(children.data()["entries"]), (std::vector<std::string>{"金融借款合同纠纷", "民间借贷纠纷", "小额借款合同纠纷"}));
  EXPECT_EQ(get(s, a, "/case-causes/civil/MS04010902/children").data()["entries"], json::array());
}

TEST(CaseCauses, TypesWithoutDictionaryUnknownCodesAndLongKeywordsRefused) {
  Stand s;
  Account a = s.account("no@example.cn");
  for (const char* path : {"/case-causes/arbitration", "/case-causes/execution?keyword=%E5%90%88%E5%90%8C",
                           "/case-causes/execution/MS0401", "/case-causes/family"}) {
    Reply r = get(s, a, path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.data()["message"], "该案件类型没有案由字典") << path;
  }
  for (const char* path : {"/case-causes/civil/XS264", "/case-causes/civil/MS99", "/case-causes/criminal/XS264x/children"}) {
    Reply r = get(s, a, path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.data()["message"], "没有找到这个案由") << path;
  }
  std::string long_keyword;
  for (int i = 0; i < 51; ++i) long_keyword += "合";
  Reply r = get(s, a, "/case-causes/civil?keyword=" + percent_encode(long_keyword));
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.data()["field"], "keyword");
  EXPECT_EQ(s.call("GET", "/api/main/case-causes/civil").status, 401);
}

// The shipped dictionaries themselves: every code once, every name Chinese, codes prefixed by their type.
TEST(CaseCauses, ShippedDictionariesAreWellFormed) {
  for (const auto& [type, prefix] : {std::pair{"civil", "MS"}, std::pair{"criminal", "XS"}, std::pair{"administrative", "XZ"}}) {
    std::set<std::string> codes;
    std::vector<json> pending = {shipped_json(std::string("case-causes/") + type + ".json")["causes"]};
    while (!pending.empty()) {
      json nodes = pending.back();
      pending.pop_back();
      for (const auto& node : nodes) {
        std::string code = node["code"].get<std::string>();
        EXPECT_TRUE(codes.insert(code).second) << code;
        EXPECT_EQ(code.rfind(prefix, 0), 0u) << code;
        EXPECT_TRUE(has_cjk(node["name"].get<std::string>())) << code;
        if (node.contains("children")) pending.push_back(node["children"]);
      }
    }
    EXPECT_GE(codes.size(), 30u) << type;
  }
}

}  // namespace
}  // namespace vemo::cloud::testing
