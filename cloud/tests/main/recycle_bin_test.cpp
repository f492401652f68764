// The recycle bin: deleted matters and materials listed newest deletion first, restored with what went
// with them, refused while their container is still deleted, and never across tenants.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_calls.h"
#include "harness.h"
#include "iam/tenants.h"
#include "main/document_calls.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// Uploads the text as a file, then attaches that file to the matter. It throws on failure because
// gtest's fatal assertions work only in functions that return void.
std::string add_material(Stand& s, const Account& a, const std::string& matter, const std::string& name,
                         const std::string& text) {
  std::string file = upload_file(s, a, name, "text/plain", text);
  Reply r = main_call(s, a, "POST", "/materials", {{"containerType", "matter"}, {"containerId", matter}, {"fileId", file}});
  if (r.status != 201) throw std::runtime_error("material not attached: " + r.body);
  return r.data().value("id", "");
}

std::string add_matter_task(Stand& s, const Account& a, const std::string& matter, const std::string& title) {
  Reply r = main_call(s, a, "POST", "/matters/" + matter + "/tasks", {{"kind", "checklist"}, {"title", title}});
  if (r.status != 201) throw std::runtime_error("task not added: " + r.body);
  return r.data().value("id", "");
}

// Titles in the order the server lists them, so two results can be compared directly.
std::vector<std::string> task_titles(Stand& s, const Account& a, const std::string& matter) {
  return strings_of(main_call(s, a, "GET", "/matters/" + matter + "/tasks").data()["records"], "title");
}

// Returns the entries and throws on anything but 200. Tests that expect a refusal therefore call
// the route themselves.
json bin(Stand& s, const Account& a, const std::string& query = "") {
  Reply r = main_call(s, a, "GET", "/recycle-bin" + query);
  if (r.status != 200) throw std::runtime_error("bin not listed: " + r.body);
  return r.data()["entries"];
}

// Hands back the whole reply without checking it, since many callers expect a refusal.
Reply restore(Stand& s, const Account& a, const std::string& type, const std::string& id) {
  return main_call(s, a, "POST", "/recycle-bin/" + type + "/" + id + "/restore");
}

bool has_id(const json& entries, const std::string& id) {
  auto ids = strings_of(entries, "id");
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Deletes a matter, a material and another matter in that order, so that newest first is neither
// the order of creation nor grouped by type.
TEST(RecycleBin, ListsDeletionsNewestFirstByTypeAndWithinTheLimit) {
  Stand s;
  Account a = s.account("bin@example.cn");
  EXPECT_EQ(bin(s, a), json::array());
  std::string first = make_matter(s, a, "甲案");
  std::string second = make_matter(s, a, "乙案");
  std::string kept = make_matter(s, a, "丙案");
  std::string material = add_material(s, a, kept, "借条.txt", "借条正文");
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + second).status, 204);
  // A second between deletions gives them different times; with equal ones the expected order
  // would not be determined.
  s.ctx().clock.advance_ms(1000);
  ASSERT_EQ(main_call(s, a, "DELETE", "/materials/" + material).status, 204);
  s.ctx().clock.advance_ms(1000);
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + first).status, 204);

  json all = bin(s, a, "?limit=100");
  EXPECT_EQ(strings_of(all, "id"), (std::vector<std::string>{first, material, second}));
  EXPECT_EQ(strings_of(all, "type"), (std::vector<std::string>{"matter", "material", "matter"}));
  EXPECT_EQ(strings_of(all, "title"), (std::vector<std::string>{"甲案", "借条.txt", "乙案"}));
  // The entry carries its deletion time, which the order is based on.
  EXPECT_FALSE(all[0].value("deletedAt", "").empty());

  struct Row {
    std::string query;
    std::vector<std::string> ids;
  };
  // "?limit=2&type=matter" must give both matters although the material was deleted between them,
  // so the type filter applies before the limit. An empty type means no filter, and a known type
  // with nothing deleted gives an empty list.
  const Row rows[] = {
      {"?type=matter", {first, second}},
      {"?type=material", {material}},
      {"?type=workspace", {}},
      {"?type=party&limit=5", {}},
      {"?limit=1", {first}},
      {"?limit=2&type=matter", {first, second}},
      {"?type=", {first, material, second}},
  };
  for (const auto& row : rows) EXPECT_EQ(strings_of(bin(s, a, row.query), "id"), row.ids) << row.query;
  // 0 and 101 lie just outside the limit's range of 1 to 100, and "folder" is no known type.
  for (const char* bad : {"?limit=0", "?limit=101", "?type=folder"}) {
    Reply r = main_call(s, a, "GET", std::string("/recycle-bin") + bad);
    EXPECT_EQ(r.status, 400) << bad;
    EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED") << bad;
  }
}

// Deletes one task by itself and then the whole matter, to show that restoring the matter undoes
// the second deletion and not the first.
TEST(RecycleBin, AMatterComesBackWithTheTasksThatWentWithIt) {
  Stand s;
  Account a = s.account("matter@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  add_matter_task(s, a, matter, "提交证据");
  std::string gone_task = add_matter_task(s, a, matter, "已删的任务");
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + matter + "/tasks/" + gone_task).status, 204);
  // Taken before the matter goes, as the measure for after. Comparing whole lists does not assume
  // that the matter holds no other tasks.
  std::vector<std::string> before = task_titles(s, a, matter);
  ASSERT_EQ(std::count(before.begin(), before.end(), "提交证据"), 1);
  ASSERT_EQ(std::count(before.begin(), before.end(), "已删的任务"), 0);
  // Sets the matter's deletion apart in time from the task's.
  s.ctx().clock.advance_ms(1000);
  ASSERT_EQ(main_call(s, a, "POST", "/matters/batch-delete", {{"ids", {matter}}}).status, 204);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + matter).status, 404);

  Reply r = restore(s, a, "matter", matter);
  ASSERT_EQ(r.status, 200) << r.body;
  // Compared whole: the answer holds type, id and title and nothing else.
  EXPECT_EQ(r.data(), json({{"type", "matter"}, {"id", matter}, {"title", "合同纠纷"}}));
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + matter).status, 200);
  EXPECT_EQ(strings_of(main_call(s, a, "GET", "/matters").data()["records"], "id"), (std::vector<std::string>{matter}));
  // The task deleted on its own before stays deleted.
  EXPECT_EQ(task_titles(s, a, matter), before);
  // Empty, although one task is still deleted: a task on its own is not an entry of the bin.
  EXPECT_EQ(bin(s, a), json::array());

  // The matter has left the bin, so a second restore finds nothing.
  Reply again = restore(s, a, "matter", matter);
  EXPECT_EQ(again.status, 404) << again.body;
}

// Two different conflicts, both 409: the matter is itself in the bin, or the matter already holds
// the same content.
TEST(RecycleBin, AMaterialWaitsForItsMatterAndNeverDoublesTheSameBytes) {
  Stand s;
  Account a = s.account("material@example.cn");
  std::string matter = make_matter(s, a, "借款纠纷");
  std::string material = add_material(s, a, matter, "借条.txt", "今借到人民币一万元");
  // The material goes first and by itself, so it has its own entry and does not return along with
  // the matter.
  ASSERT_EQ(main_call(s, a, "DELETE", "/materials/" + material).status, 204);
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + matter).status, 204);

  Reply blocked = restore(s, a, "material", material);
  EXPECT_EQ(blocked.status, 409) << blocked.body;
  EXPECT_EQ(blocked.data()["code"], "CONTAINER_DELETED");
  EXPECT_EQ(blocked.data()["message"], "所属案件或工作区已在回收站，请先恢复它");

  ASSERT_EQ(restore(s, a, "matter", matter).status, 200);
  // Succeeds because the matter's restore left this material in the bin.
  Reply back = restore(s, a, "material", material);
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(back.data()["title"], "借条.txt");
  EXPECT_EQ(main_call(s, a, "GET", "/materials/" + material).status, 200);

  // Deleted again, the same file filed once more: restoring would make a second copy.
  ASSERT_EQ(main_call(s, a, "DELETE", "/materials/" + material).status, 204);
  // A different name with the same text, so the conflict below rests on the content and not on the
  // name.
  add_material(s, a, matter, "借条（再传）.txt", "今借到人民币一万元");
  Reply twice = restore(s, a, "material", material);
  EXPECT_EQ(twice.status, 409) << twice.body;
  EXPECT_EQ(twice.data()["code"], "MATERIAL_ALREADY_ATTACHED");
}

// A party follows the same rule as a material: deleted by itself, it is blocked while its matter
// is in the bin and then needs a restore of its own.
TEST(RecycleBin, APartyIsListedByNameAndWaitsForItsMatter) {
  Stand s;
  Account a = s.account("party@example.cn");
  std::string matter = make_matter(s, a, "买卖合同纠纷");
  Reply added = main_call(s, a, "POST", "/matters/" + matter + "/parties",
                          {{"name", "北辰贸易有限公司"}, {"entityType", "organization"}, {"role", "plaintiff"}, {"side", "ours"}});
  ASSERT_EQ(added.status, 201) << added.body;
  std::string party = added.data().value("id", "");
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + matter + "/parties/" + party).status, 204);
  // The deletion time cannot be written down in advance, so it is read from the bin, where the
  // party is the sole entry; the other fields are fixed.
  EXPECT_EQ(bin(s, a, "?type=party"),
            json::array({{{"type", "party"}, {"id", party}, {"title", "北辰贸易有限公司"},
                          {"deletedAt", bin(s, a)[0]["deletedAt"]}}}));

  s.ctx().clock.advance_ms(1000);
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + matter).status, 204);
  Reply blocked = restore(s, a, "party", party);
  EXPECT_EQ(blocked.status, 409) << blocked.body;
  EXPECT_EQ(blocked.data()["code"], "CONTAINER_DELETED");

  ASSERT_EQ(restore(s, a, "matter", matter).status, 200);
  Reply back = restore(s, a, "party", party);
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(back.data()["title"], "北辰贸易有限公司");
  // The party returns under its old id and not as a new one.
  EXPECT_EQ(strings_of(main_call(s, a, "GET", "/matters/" + matter + "/parties").data()["parties"], "id"),
            (std::vector<std::string>{party}));
}

// Tries restores that must all fail, then checks that the deleted matter is still in its bin.
TEST(RecycleBin, RestoresOnlyWhatIsInTheTenantsBin) {
  Stand s;
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  std::string live = make_matter(s, a, "在办案件");
  std::string gone = make_matter(s, a, "已删案件");
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + gone).status, 204);

  // The caller and the tenant in the path are separate, so a row can pair one account with
  // another's tenant.
  struct Row {
    const Account* who;
    std::string tenant;
    std::string type;
    std::string id;
    int status;
  };
  // In their own tenant a stranger gets 404, as for an id that does not exist; in the owner's
  // tenant the refusal is 403, before the item matters.
  const Row rows[] = {
      {&a, a.personal_tenant, "matter", live, 404},
      {&a, a.personal_tenant, "matter", "no-such-id", 404},
      {&a, a.personal_tenant, "material", gone, 404},  // the id is a matter's
      {&a, a.personal_tenant, "workspace", gone, 404},
      {&b, b.personal_tenant, "matter", gone, 404},
      {&b, a.personal_tenant, "matter", gone, 403},
  };
  for (const auto& row : rows) {
    // Sent with call() and not through restore(), because the tenant and the token must vary
    // independently.
    Reply r = s.call("POST", tenant_path(row.tenant, "/recycle-bin/" + row.type + "/" + row.id + "/restore"), nullptr,
                     row.who->token);
    EXPECT_EQ(r.status, row.status) << row.type << " " << row.id << ": " << r.body;
  }
  EXPECT_EQ(bin(s, b), json::array());
  EXPECT_EQ(s.call("GET", tenant_path(a.personal_tenant, "/recycle-bin"), nullptr, b.token).status, 403);
  // Without a token the answer is 401, where a valid token of a stranger gets 403.
  EXPECT_EQ(s.call("GET", tenant_path(a.personal_tenant, "/recycle-bin")).status, 401);
  EXPECT_EQ(strings_of(bin(s, a), "id"), (std::vector<std::string>{gone}));
}

// One item of each kind the bin holds, made and deleted by the firm's owner: its kind and id.
struct Binned {
  std::string type;
  std::string id;
};

// Each deletion is one the owner may make.
std::vector<Binned> delete_one_of_each(Stand& s, const Account& owner) {
  // This matter stays live. The material, party and document belong to it, and restoring them
  // would be refused if it were in the bin.
  std::string matter = make_matter(s, owner, "留下的案件");
  std::string gone_matter = make_matter(s, owner, "删掉的案件");
  std::string workspace = make_workspace(s, owner, "删掉的工作区");
  std::string material = add_material(s, owner, matter, "证据.txt", "证据正文");
  std::string party = main_call(s, owner, "POST", "/matters/" + matter + "/parties",
                                {{"name", "北辰贸易有限公司"}, {"entityType", "organization"}, {"role", "defendant"}, {"side", "opposing"}})
                          .data()
                          .value("id", "");
  std::string document = create_document(s, owner, matter)["document"]["id"];
  Reply tmpl = main_call(s, owner, "POST", "/tenant-document-templates",
                         {{"baseTemplateId", "civil-complaint"}, {"name", "本所起诉状"}});
  if (tmpl.status != 201) throw std::runtime_error("template not made: " + tmpl.body);
  std::string firm_template = tmpl.data()["id"];

  // The type is the word used in the restore path and in the bin's filter. The paths differ in
  // shape: a party is deleted under its matter, the others directly.
  const std::vector<std::pair<Binned, std::string>> deletions = {
      {{"matter", gone_matter}, "/matters/" + gone_matter},
      {{"workspace", workspace}, "/workspaces/" + workspace},
      {{"material", material}, "/materials/" + material},
      {{"party", party}, "/matters/" + matter + "/parties/" + party},
      {{"document", document}, "/documents/" + document},
      {{"template", firm_template}, "/tenant-document-templates/" + firm_template},
  };
  std::vector<Binned> out;
  for (const auto& [item, path] : deletions) {
    Reply r = main_call(s, owner, "DELETE", path);
    if (r.status != 204) throw std::runtime_error("not deleted: " + path + " " + r.body);
    out.push_back(item);
  }
  return out;
}

struct RestoreRole {
  const char* role;
  std::vector<std::string> refused;  // kinds whose deletion the role may not make, so nor their restore
};
// gtest finds this by argument-dependent lookup and prints the role in place of the raw bytes of
// the struct.
void PrintTo(const RestoreRole& row, std::ostream* os) { *os << row.role; }

class RestoreRights : public ::testing::TestWithParam<RestoreRole> {};

// The owner deletes one item of each kind and a colleague with the role under test tries to
// restore them, so the answer depends on the colleague's rights and not on who deleted.
TEST_P(RestoreRights, RestoringNeedsTheRightsOfTheDeletion) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account colleague = s.account("colleague@example.cn");
  std::string firm = s.team(owner, "律所");
  iam::add_member(s.ctx(), firm, colleague.id, GetParam().role);
  // Calls go to the account's personal_tenant, so replacing it points both accounts at the firm.
  owner.personal_tenant = firm;
  colleague.personal_tenant = firm;

  std::vector<Binned> items = delete_one_of_each(s, owner);
  ASSERT_EQ(items.size(), 6u);
  for (const Binned& item : items) {
    const auto& refused = GetParam().refused;
    // A kind not listed as refused must be restorable.
    bool may = std::find(refused.begin(), refused.end(), item.type) == refused.end();
    Reply r = restore(s, colleague, item.type, item.id);
    EXPECT_EQ(r.status, may ? 200 : 403) << item.type << ": " << r.body;
    // Asked as the owner, so the check does not depend on what the colleague may see. A refused
    // item must still be in the bin, a restored one must be gone.
    bool still_binned = has_id(bin(s, owner, "?type=" + item.type), item.id);
    EXPECT_EQ(still_binned, !may) << item.type;
  }
}

// The owner and admin rows restore every kind; a member is refused the firm's template alone.
INSTANTIATE_TEST_SUITE_P(RecycleBin, RestoreRights,
                         ::testing::Values(RestoreRole{"owner", {}}, RestoreRole{"admin", {}},
                                           RestoreRole{"member", {"template"}}));

// Deleting a party, material or document needs a workspace that is not read-only; so does restoring it.
TEST(RecycleBin, NothingGoesBackIntoAnArchivedWorkspace) {
  Stand s;
  Account a = s.account("archived@example.cn");
  std::string workspace = make_workspace(s, a, "尽调");
  Reply party = main_call(s, a, "POST", "/workspaces/" + workspace + "/parties",
                          {{"name", "南山科技有限公司"}, {"entityType", "organization"}, {"role", "defendant"}, {"side", "opposing"}});
  ASSERT_EQ(party.status, 201) << party.body;
  std::string id = party.data()["id"];
  ASSERT_EQ(main_call(s, a, "DELETE", "/workspaces/" + workspace + "/parties/" + id).status, 204);
  ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + workspace + "/archive").status, 200);

  Reply r = restore(s, a, "party", id);
  // The workspace exists but is read-only, so the code differs from the one for a deleted
  // container.
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.data()["code"], "WORKSPACE_READ_ONLY");
  // The refusal must not take the party out of the bin.
  EXPECT_TRUE(has_id(bin(s, a, "?type=party"), id));
}

}  // namespace
}  // namespace vemo::cloud::testing
