// The template library: paged list, forms, one template with its definition, and resolve.

#include <gtest/gtest.h>

#include <set>

#include "main/document_calls.h"

namespace vemo::cloud::testing {
namespace {

TEST(Templates, ListIsPagedWithoutDefinitionsOrTheRedline) {
  Stand s;
  Account a = s.account("a@example.cn");
  json all = main_call(s, a, "GET", "/document-templates?pageSize=100").data();
  ASSERT_GE(all["total"].get<int>(), 7);
  EXPECT_EQ(all["records"].size(), all["total"].get<size_t>());
  std::set<std::string> forms;
  for (const json& t : all["records"]) {
    EXPECT_FALSE(t.contains("definition")) << t["templateId"];
    EXPECT_TRUE(t["title"]["main"].is_string());
    forms.insert(t["form"]);
  }
  for (const char* form : {"complaint", "defense", "appeal", "appeal-defense", "property-preservation-application",
                           "arbitration-application"}) {
    EXPECT_TRUE(forms.count(form)) << form;
  }
  // The forms the service writes itself are not offered for new documents.
  for (const char* form : {"contract-redline", "consultation-summary", "diligence-interview-outline",
                           "diligence-supplement-request"}) {
    EXPECT_FALSE(forms.count(form)) << form;
  }

  json first = main_call(s, a, "GET", "/document-templates?pageSize=3").data();
  json third = main_call(s, a, "GET", "/document-templates?pageSize=3&current=3").data();
  EXPECT_EQ(first["total"], all["total"]);
  ASSERT_EQ(first["records"].size(), 3u);
  EXPECT_EQ(first["records"][0], all["records"][0]);
  EXPECT_EQ(third["records"][0], all["records"][6]);

  json complaints = main_call(s, a, "GET", "/document-templates?form=complaint").data();
  EXPECT_EQ(strings_of(complaints["records"], "templateId"),
            (std::vector<std::string>{"civil-complaint", "civil-complaint-private-lending"}));
}

TEST(Templates, FormsNameEveryListedFormWithItsStances) {
  Stand s;
  Account a = s.account("a@example.cn");
  Reply r = main_call(s, a, "GET", "/document-templates/forms");
  ASSERT_EQ(r.status, 200) << r.body;
  json entries = r.data()["entries"];
  auto entry = [&](const std::string& form) {
    for (const json& e : entries) {
      if (e["form"] == form) return e;
    }
    return json();
  };
  EXPECT_EQ(entry("complaint"), json({{"form", "complaint"}, {"label", "民事起诉状"}, {"stances", {"claimant"}}}));
  EXPECT_EQ(entry("defense")["stances"], json({"respondent"}));
  EXPECT_TRUE(entry("contract-redline").is_null());
}

TEST(Templates, OneTemplateCarriesItsDefinitionInEveryKind) {
  Stand s;
  Account a = s.account("a@example.cn");
  Reply r = main_call(s, a, "GET", "/document-templates/civil-complaint?version=1");
  ASSERT_EQ(r.status, 200) << r.body;
  json t = r.data();
  EXPECT_EQ(t["version"], 1);
  std::set<std::string> kinds;
  bool enum_field = false, date_field = false, two_variants = false;
  for (const json& section : t["definition"]["sections"]) {
    kinds.insert(section["kinds"]["elements"].get<std::string>());
    kinds.insert(section["kinds"]["narrative"].get<std::string>());
    for (const json& g : section["groups"]) {
      two_variants = two_variants || g["variants"].size() == 2;
      for (const json& v : g["variants"]) {
        for (const json& f : v["fields"]) enum_field = enum_field || (f.value("type", "") == "enum" && !f["options"].empty());
      }
    }
    for (const json& f : section["fields"]) date_field = date_field || f.value("type", "") == "date";
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"prose", "list", "table", "form-fields"}));
  EXPECT_TRUE(enum_field && date_field && two_variants);

  json redline = main_call(s, a, "GET", "/document-templates/contract-redline").data();
  EXPECT_EQ(redline["presets"], json::parse(R"([{"key":"standard","label":"常规"},{"key":"strict","label":"严格"}])"));
  for (const char* path : {"/document-templates/civil-complaint?version=2", "/document-templates/no-such-template"}) {
    EXPECT_EQ(main_call(s, a, "GET", path).status, 404) << path;
  }
}

struct ResolveRow {
  json body;
  int status;
  std::string template_id;
};
void PrintTo(const ResolveRow& row, std::ostream* os) { *os << row.body.dump(); }

class Resolve : public ::testing::TestWithParam<ResolveRow> {};

TEST_P(Resolve, PicksTheTemplateThatFitsBest) {
  Stand s;
  Account a = s.account("a@example.cn");
  Reply r = main_call(s, a, "POST", "/document-templates/resolve", GetParam().body);
  ASSERT_EQ(r.status, GetParam().status) << r.body;
  if (r.status == 200) {
    EXPECT_EQ(r.data()["templateId"], GetParam().template_id);
  }
  if (r.status == 404) {
    EXPECT_EQ(r.data()["code"], "NOT_FOUND");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, Resolve,
    ::testing::Values(
        ResolveRow{{{"form", "complaint"}, {"stance", "claimant"}}, 200, "civil-complaint"},
        ResolveRow{{{"form", "complaint"}, {"stance", "claimant"}, {"caseType", "civil"}}, 200, "civil-complaint"},
        // Bound to private lending, and to the causes below it.
        ResolveRow{{{"form", "complaint"}, {"stance", "claimant"}, {"causeCode", "MS04010902"}}, 200,
                   "civil-complaint-private-lending"},
        ResolveRow{{{"form", "complaint"}, {"stance", "claimant"}, {"causeCode", "MS0401090201"}}, 200,
                   "civil-complaint-private-lending"},
        ResolveRow{{{"form", "complaint"}, {"stance", "claimant"}, {"causeCode", "MS040106"}}, 200, "civil-complaint"},
        ResolveRow{{{"form", "defense"}, {"stance", "respondent"}}, 200, "civil-defense"},
        ResolveRow{{{"form", "complaint"}, {"stance", "respondent"}}, 404, ""},
        ResolveRow{{{"form", "retrial-application"}, {"stance", "claimant"}}, 404, ""},
        ResolveRow{{{"form", "contract-redline"}, {"stance", "neutral"}}, 404, ""},
        ResolveRow{{{"stance", "claimant"}}, 400, ""}));

}  // namespace
}  // namespace vemo::cloud::testing
