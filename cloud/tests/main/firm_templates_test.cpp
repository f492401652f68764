// The firm's own templates: a platform template with a JSON patch over it, drafted, activated and retired
// by owners and admins, offered for drafting while active, deleted into the recycle bin and restored, and
// never seen by another tenant.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "iam/tenants.h"
#include "main/document_calls.h"

namespace vemo::cloud::testing {
namespace {

const std::string kFirm = "/tenant-document-templates";

Reply firm_call(Stand& s, const Account& a, const std::string& method, const std::string& path = "",
                const json& body = nullptr) {
  return main_call(s, a, method, kFirm + path, body);
}

json make_firm_template(Stand& s, const Account& a, const std::string& name, const json& patch = json::object(),
                        const std::string& base = "civil-complaint") {
  Reply r = firm_call(s, a, "POST", "", {{"baseTemplateId", base}, {"name", name}, {"patch", patch}});
  if (r.status != 201) throw std::runtime_error("firm template not created: " + r.body);
  return r.data();
}

json firm_list(Stand& s, const Account& a) {
  Reply r = firm_call(s, a, "GET", "?current=1&pageSize=100");
  if (r.status != 200) throw std::runtime_error("firm templates not listed: " + r.body);
  return r.data()["records"];
}

std::vector<std::string> library_ids(Stand& s, const Account& a, const std::string& query = "") {
  return strings_of(main_call(s, a, "GET", "/document-templates?pageSize=100" + query).data()["records"],
                    "templateId");
}

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct CreateRow {
  const char* what;
  json body;
  int status;
  const char* field;  // of the refusal
  json stored_patch;  // of a success
};
void PrintTo(const CreateRow& row, std::ostream* os) { *os << row.what; }

class FirmTemplateCreate : public ::testing::TestWithParam<CreateRow> {};

TEST_P(FirmTemplateCreate, StoresAnObjectPatchAndRefusesEverythingElse) {
  Stand s;
  Account a = s.account("owner@example.cn");
  json body = {{"baseTemplateId", "civil-complaint"}, {"name", "本所民事起诉状"}};
  body.update(GetParam().body);
  for (auto it = body.begin(); it != body.end();) it = it.value() == "<absent>" ? body.erase(it) : std::next(it);
  Reply r = firm_call(s, a, "POST", "", body);
  ASSERT_EQ(r.status, GetParam().status) << r.body;
  if (r.status != 201) {
    EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
    EXPECT_NE(r.body.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << r.body;
    EXPECT_EQ(firm_list(s, a), json::array());
    return;
  }
  json t = r.data();
  EXPECT_EQ(t["patch"], GetParam().stored_patch);
  EXPECT_EQ(t["status"], "draft");
  EXPECT_EQ(t["baseTemplateId"], "civil-complaint");
  EXPECT_EQ(t["baseVersion"], main_call(s, a, "GET", "/document-templates/civil-complaint").data()["version"]);
  EXPECT_EQ(t["baseOutdated"], false);
  EXPECT_EQ(firm_call(s, a, "GET", "/" + t["id"].get<std::string>()).data(), t);
}

INSTANTIATE_TEST_SUITE_P(
    FirmTemplates, FirmTemplateCreate,
    ::testing::Values(
        CreateRow{"empty object", {{"patch", json::object()}}, 201, "", json::object()},
        CreateRow{"no patch", {{"patch", "<absent>"}}, 201, "", json::object()},
        CreateRow{"object", {{"patch", {{"title", {{"main", "本所起诉状"}}}}}}, 201, "",
                  {{"title", {{"main", "本所起诉状"}}}}},
        CreateRow{"array", {{"patch", {1, 2}}}, 400, "patch", nullptr},
        CreateRow{"null", {{"patch", nullptr}}, 400, "patch", nullptr},
        CreateRow{"text", {{"patch", "{}"}}, 400, "patch", nullptr},
        CreateRow{"blank name", {{"name", "   "}}, 400, "name", nullptr},
        CreateRow{"long name", {{"name", std::string(61, 'a')}}, 400, "name", nullptr},
        CreateRow{"unknown base", {{"baseTemplateId", "no-such-template"}}, 400, "baseTemplateId", nullptr},
        CreateRow{"unlisted base", {{"baseTemplateId", "contract-redline"}}, 400, "baseTemplateId", nullptr}));

TEST(FirmTemplates, PatchRefusesANonObjectAndAStaleVersion) {
  Stand s;
  Account a = s.account("owner@example.cn");
  json t = make_firm_template(s, a, "本所起诉状");
  std::string path = "/" + t["id"].get<std::string>();
  Reply bad = firm_call(s, a, "PATCH", path, {{"version", t["version"]}, {"patch", {1, 2}}});
  EXPECT_EQ(bad.status, 400) << bad.body;
  EXPECT_EQ(bad.data()["code"], "VALIDATION_FAILED");

  Reply ok = firm_call(s, a, "PATCH", path, {{"version", t["version"]}, {"name", "改名"}, {"patch", {{"a", 1}}}});
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.data()["name"], "改名");
  EXPECT_EQ(ok.data()["patch"], json({{"a", 1}}));
  // Without a patch the stored one stays.
  Reply renamed = firm_call(s, a, "PATCH", path, {{"version", ok.data()["version"]}, {"name", "再改名"}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(renamed.data()["patch"], json({{"a", 1}}));

  for (const char* action : {"PATCH", "activate", "retire"}) {
    bool patching = std::string(action) == "PATCH";
    Reply stale = firm_call(s, a, patching ? "PATCH" : "POST", patching ? path : path + "/" + action,
                            {{"version", t["version"]}, {"name", "过期"}});
    EXPECT_EQ(stale.status, 409) << action << stale.body;
    EXPECT_EQ(stale.data()["code"], "VERSION_CONFLICT") << action;
  }
  EXPECT_EQ(firm_list(s, a)[0]["name"], "再改名");
}

TEST(FirmTemplates, OnlyActiveOnesAreOfferedForDraftingWithTheirPatchOverTheBase) {
  Stand s;
  Account a = s.account("owner@example.cn");
  json base = main_call(s, a, "GET", "/document-templates/civil-complaint").data();
  json sections = base["definition"]["sections"];
  sections[0]["title"] = "本所当事人栏";
  json t = make_firm_template(s, a, "本所起诉状",
                              {{"title", {{"main", "民事起诉状（本所版）"}}}, {"definition", {{"sections", sections}}},
                               {"form", "defense"}});
  std::string id = t["id"];
  EXPECT_FALSE(has(library_ids(s, a), id)) << "a draft is not offered";

  Reply active = firm_call(s, a, "POST", "/" + id + "/activate", {{"version", t["version"]}});
  ASSERT_EQ(active.status, 200) << active.body;
  EXPECT_EQ(active.data()["status"], "active");
  json library = main_call(s, a, "GET", "/document-templates?pageSize=100").data();
  EXPECT_EQ(library["total"], library["records"].size());
  const json& last = library["records"].back();
  EXPECT_EQ(last["templateId"], id);
  EXPECT_EQ(last["source"], "tenant");
  EXPECT_EQ(last["name"], "本所起诉状");
  EXPECT_EQ(last["form"], "complaint") << "the patch cannot move it to another form";
  EXPECT_EQ(last["title"]["main"], "民事起诉状（本所版）");
  EXPECT_EQ(last["title"]["sub"], base["title"]["sub"]);
  EXPECT_FALSE(last.contains("definition"));
  EXPECT_TRUE(has(library_ids(s, a, "&form=complaint"), id));
  EXPECT_FALSE(has(library_ids(s, a, "&form=defense"), id));

  json full = main_call(s, a, "GET", "/document-templates/" + id).data();
  EXPECT_EQ(full["definition"]["sections"], sections);

  // A document drafted from it takes its sections and names it as its template.
  std::string matter = make_matter(s, a, "借款纠纷");
  json view = create_document(s, a, matter, {{"templateId", id}});
  EXPECT_EQ(view["document"]["templateId"], id);
  EXPECT_EQ(view["template"]["source"], "tenant");
  EXPECT_EQ(view["version"]["sections"][0]["title"], "本所当事人栏");
  Reply wrong_form = main_call(s, a, "POST", "/documents",
                               {{"idempotencyKey", new_uuid()}, {"containerType", "matter"}, {"containerId", matter},
                                {"form", "defense"}, {"stance", "respondent"}, {"title", "答辩状"},
                                {"templateId", id}, {"draft", {{"mode", "empty"}}}});
  EXPECT_EQ(wrong_form.status, 400) << wrong_form.body;

  Reply retired = firm_call(s, a, "POST", "/" + id + "/retire", {{"version", active.data()["version"]}});
  ASSERT_EQ(retired.status, 200) << retired.body;
  EXPECT_EQ(retired.data()["status"], "retired");
  EXPECT_FALSE(has(library_ids(s, a), id));
  // The document drafted from it still reads its sections.
  EXPECT_EQ(get_view(s, a, view["document"]["id"])["template"]["templateId"], id);
}

TEST(FirmTemplates, ANewerBaseMarksTheTemplateOutdated) {
  Stand s;
  Account a = s.account("owner@example.cn");
  json t = make_firm_template(s, a, "本所起诉状");
  int64_t base_version = t["baseVersion"];
  s.ctx().records->update(a.personal_tenant, "template", t["id"].get<std::string>(), {{"baseVersion", base_version - 1}});
  EXPECT_EQ(firm_list(s, a)[0]["baseOutdated"], true);
  EXPECT_EQ(firm_call(s, a, "GET", "/" + t["id"].get<std::string>()).data()["baseOutdated"], true);
}

TEST(FirmTemplates, ListIsNewestUpdateFirst) {
  Stand s;
  Account a = s.account("owner@example.cn");
  json first = make_firm_template(s, a, "甲");
  s.ctx().clock.advance_ms(1000);
  make_firm_template(s, a, "乙");
  s.ctx().clock.advance_ms(1000);
  EXPECT_EQ(strings_of(firm_list(s, a), "name"), (std::vector<std::string>{"乙", "甲"}));
  ASSERT_EQ(firm_call(s, a, "POST", "/" + first["id"].get<std::string>() + "/activate",
                      {{"version", first["version"]}}).status, 200);
  EXPECT_EQ(strings_of(firm_list(s, a), "name"), (std::vector<std::string>{"甲", "乙"}));
}

TEST(FirmTemplates, ADeletedTemplateWaitsInTheRecycleBinAndComesBackAsItWas) {
  Stand s;
  Account a = s.account("owner@example.cn");
  json t = make_firm_template(s, a, "本所起诉状", {{"a", 1}});
  std::string id = t["id"];
  Reply active = firm_call(s, a, "POST", "/" + id + "/activate", {{"version", t["version"]}});
  ASSERT_EQ(active.status, 200);
  ASSERT_EQ(firm_call(s, a, "DELETE", "/" + id).status, 204);
  EXPECT_EQ(firm_call(s, a, "GET", "/" + id).status, 404);
  EXPECT_EQ(firm_list(s, a), json::array());
  EXPECT_FALSE(has(library_ids(s, a), id));
  EXPECT_EQ(firm_call(s, a, "DELETE", "/" + id).status, 404);

  for (const char* query : {"", "?type=template"}) {
    json entries = main_call(s, a, "GET", std::string("/recycle-bin") + query).data()["entries"];
    ASSERT_EQ(entries.size(), 1u) << query;
    EXPECT_EQ(entries[0]["type"], "template");
    EXPECT_EQ(entries[0]["id"], id);
    EXPECT_EQ(entries[0]["title"], "本所起诉状");
  }
  EXPECT_EQ(main_call(s, a, "GET", "/recycle-bin?type=matter").data()["entries"], json::array());

  Reply restored = main_call(s, a, "POST", "/recycle-bin/template/" + id + "/restore");
  ASSERT_EQ(restored.status, 200) << restored.body;
  EXPECT_EQ(restored.data(), json({{"type", "template"}, {"id", id}, {"title", "本所起诉状"}}));
  json back = firm_list(s, a);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]["status"], "active");
  EXPECT_EQ(back[0]["patch"], json({{"a", 1}}));
  EXPECT_TRUE(has(library_ids(s, a), id));
  EXPECT_EQ(main_call(s, a, "POST", "/recycle-bin/template/" + id + "/restore").status, 404);
}

struct RoleRow {
  const char* role;
  bool may_write;
};
void PrintTo(const RoleRow& row, std::ostream* os) { *os << row.role; }

class FirmTemplateRoles : public ::testing::TestWithParam<RoleRow> {};

TEST_P(FirmTemplateRoles, OwnersAndAdminsWriteEveryMemberReads) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account other = s.account("other@example.cn");
  std::string team = s.team(owner, "律所");
  iam::add_member(s.ctx(), team, other.id, GetParam().role);
  auto call = [&](const Account& who, const std::string& method, const std::string& path, const json& body) {
    return s.call(method, tenant_path(team, kFirm + path), body, who.token);
  };
  Reply made = call(owner, "POST", "", {{"baseTemplateId", "civil-complaint"}, {"name", "所有者的"}});
  ASSERT_EQ(made.status, 201) << made.body;
  std::string id = made.data()["id"];
  int64_t version = made.data()["version"];

  EXPECT_EQ(call(other, "GET", "", nullptr).status, 200);
  EXPECT_EQ(call(other, "GET", "/" + id, nullptr).status, 200);
  struct Write {
    const char* method;
    std::string path;
    json body;
  };
  const Write writes[] = {
      {"POST", "", {{"baseTemplateId", "civil-complaint"}, {"name", "同事的"}}},
      {"PATCH", "/" + id, {{"version", version}, {"name", "同事改的"}}},
      {"POST", "/" + id + "/activate", {{"version", version + 1}}},
      {"POST", "/" + id + "/retire", {{"version", version + 2}}},
      {"DELETE", "/" + id, nullptr},
  };
  for (const Write& w : writes) {
    Reply r = call(other, w.method, w.path, w.body);
    if (GetParam().may_write) {
      EXPECT_LT(r.status, 300) << w.method << " " << w.path << " " << r.body;
    } else {
      EXPECT_EQ(r.status, 403) << w.method << " " << w.path << " " << r.body;
      EXPECT_EQ(r.data()["code"], "FORBIDDEN");
    }
  }
  json left = s.call("GET", tenant_path(team, kFirm), nullptr, owner.token).data()["records"];
  EXPECT_EQ(strings_of(left, "name"), GetParam().may_write ? std::vector<std::string>{"同事的"}
                                                            : std::vector<std::string>{"所有者的"});
}

INSTANTIATE_TEST_SUITE_P(FirmTemplates, FirmTemplateRoles,
                         ::testing::Values(RoleRow{"admin", true}, RoleRow{"member", false}));

struct FirmRoute {
  const char* method;
  const char* path;
  int own;  // the status in the caller's own tenant
};
void PrintTo(const FirmRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class FirmTemplateIsolation : public ::testing::TestWithParam<FirmRoute> {};

TEST_P(FirmTemplateIsolation, AnotherTenantReachesNothing) {
  Stand s;
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  json t = make_firm_template(s, a, "甲所起诉状");
  ASSERT_EQ(firm_call(s, a, "POST", "/" + t["id"].get<std::string>() + "/activate", {{"version", t["version"]}}).status,
            200);
  std::string path = GetParam().path;
  if (auto at = path.find("{id}"); at != std::string::npos) path.replace(at, 4, t["id"].get<std::string>());
  json body = {{"version", 2}, {"name", "乙改的"}};

  Reply foreign = s.call(GetParam().method, tenant_path(a.personal_tenant, path), body, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  EXPECT_EQ(foreign.data()["code"], "FORBIDDEN");
  Reply own = s.call(GetParam().method, tenant_path(b.personal_tenant, path), body, b.token);
  EXPECT_EQ(own.status, GetParam().own) << own.body;
  EXPECT_EQ(own.body.find("甲所"), std::string::npos) << own.body;
  EXPECT_EQ(s.call(GetParam().method, tenant_path(a.personal_tenant, path), body).status, 401);
  // A's template is as it was.
  json mine = firm_list(s, a);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["name"], "甲所起诉状");
  EXPECT_EQ(mine[0]["status"], "active");
}

INSTANTIATE_TEST_SUITE_P(FirmTemplates, FirmTemplateIsolation,
                         ::testing::Values(FirmRoute{"GET", "/tenant-document-templates", 200},
                                           FirmRoute{"GET", "/tenant-document-templates/{id}", 404},
                                           FirmRoute{"PATCH", "/tenant-document-templates/{id}", 404},
                                           FirmRoute{"POST", "/tenant-document-templates/{id}/activate", 404},
                                           FirmRoute{"POST", "/tenant-document-templates/{id}/retire", 404},
                                           FirmRoute{"DELETE", "/tenant-document-templates/{id}", 404},
                                           FirmRoute{"GET", "/document-templates", 200},
                                           FirmRoute{"GET", "/document-templates/{id}", 404},
                                           FirmRoute{"POST", "/recycle-bin/template/{id}/restore", 404}));

}  // namespace
}  // namespace vemo::cloud::testing
