// Workspaces over HTTP: their lifecycle (create, list, rename with a version, archive, delete into the
// recycle bin with their content), the registers they share with matters, attaching to a case (what moves
// and how parties merge), the read-only refusal of every write once attached or archived, and another
// tenant reaching none of it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bad_request.h"
#include "file_calls.h"
#include "core/records.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

json party(const std::string& name, const std::string& entity = "natural", const std::string& side = "ours") {
  return {{"name", name}, {"side", side}, {"role", "plaintiff"}, {"entityType", entity}};
}

json created(Stand& s, const Account& a, const std::string& path, const json& body) {
  Reply r = main_call(s, a, "POST", path, body);
  EXPECT_EQ(r.status, 201) << path << " " << r.body;
  return r.data();
}

TEST(Workspaces, CreateListRenameAndArchive) {
  Stand s;
  Account a = s.account("ws@example.cn");
  Reply made = main_call(s, a, "POST", "/workspaces", {{"title", " 张三 · 房屋租赁纠纷来访 "}, {"kind", "consultation"}});
  ASSERT_EQ(made.status, 201) << made.body;
  json w = made.data();
  EXPECT_EQ(w["title"], "张三 · 房屋租赁纠纷来访");
  EXPECT_EQ(w["kind"], "consultation");
  EXPECT_EQ(w["status"], "active");
  EXPECT_TRUE(w["attachedMatterId"].is_null());
  EXPECT_EQ(w["version"], 1);
  std::string first = w["id"];
  std::string second = make_workspace(s, a, "某公司尽调", "diligence");

  json list = main_call(s, a, "GET", "/workspaces?current=1&pageSize=100").data();
  EXPECT_EQ(list["total"], 2);
  EXPECT_EQ(strings_of(list["records"], "id"), (std::vector<std::string>{second, first}));

  Reply renamed = main_call(s, a, "PATCH", "/workspaces/" + first, {{"title", "张三来访"}, {"version", 1}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(renamed.data()["title"], "张三来访");
  EXPECT_EQ(renamed.data()["version"], 2);
  Reply stale = main_call(s, a, "PATCH", "/workspaces/" + first, {{"title", "旧的"}, {"version", 1}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.data()["code"], "VERSION_CONFLICT");
  // The renamed one is the most recently updated.
  list = main_call(s, a, "GET", "/workspaces").data();
  EXPECT_EQ(strings_of(list["records"], "id"), (std::vector<std::string>{first, second}));

  Reply archived = main_call(s, a, "POST", "/workspaces/" + second + "/archive");
  ASSERT_EQ(archived.status, 200) << archived.body;
  EXPECT_EQ(archived.data()["status"], "archived");
  Reply got = main_call(s, a, "GET", "/workspaces/" + second);
  EXPECT_EQ(got.data()["status"], "archived");
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces/" + new_uuid()).status, 404);
}

class WorkspaceValidation : public ::testing::TestWithParam<BadRequest> {};

TEST_P(WorkspaceValidation, NamesTheKeyAtFaultAndStoresNothing) {
  Stand s;
  Account a = s.account("bad@example.cn");
  Reply r = main_call(s, a, "POST", "/workspaces", GetParam().body);
  EXPECT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces").data()["total"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Create, WorkspaceValidation,
    ::testing::Values(BadRequest{"no title", {{"kind", "general"}}, "title"},
                      BadRequest{"blank title", {{"title", "   "}, {"kind", "general"}}, "title"},
                      BadRequest{"81 characters", {{"title", repeat("字", 81)}, {"kind", "general"}}, "title"},
                      BadRequest{"unknown kind", {{"title", "来访"}, {"kind", "meeting"}}, "kind"},
                      // A contract review is made by its own call, with its contract.
                      BadRequest{"contract review", {{"title", "合同"}, {"kind", "contract-review"}}, "kind"}));

TEST(Workspaces, RegistersLikeACaseWithZeroNumbersAndChecklistTasks) {
  Stand s;
  Account a = s.account("reg@example.cn");
  std::string w = make_workspace(s, a, "来访");
  std::string base = "/workspaces/" + w;

  created(s, a, base + "/parties", party("张三"));
  EXPECT_EQ(main_call(s, a, "GET", base + "/parties").data()["parties"][0]["name"], "张三");

  json note = created(s, a, base + "/notes", {{"text", "来访人提到有借条"}});
  Reply pinned = main_call(s, a, "PATCH", base + "/notes/" + note["id"].get<std::string>(), {{"pinned", true}});
  EXPECT_EQ(pinned.data()["pinned"], true);

  // The workspace form sends 0 for an empty number; a case's records still want more than 0.
  json fee = created(s, a, base + "/records", {{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "咨询费"}, {"amount", 0}});
  EXPECT_EQ(fee["amount"], 0);
  json log = created(s, a, base + "/records", {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "接谈"}, {"minutes", 0}});
  EXPECT_EQ(log["minutes"], 0);
  EXPECT_EQ(main_call(s, a, "POST", base + "/records", {{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "x"}, {"amount", -1}}).status, 400);
  std::string m = make_matter(s, a, "案件");
  Reply zero_in_case = main_call(s, a, "POST", "/matters/" + m + "/records",
                                 {{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "x"}, {"amount", 0}});
  EXPECT_EQ(zero_in_case.status, 400);
  EXPECT_EQ(main_call(s, a, "GET", base + "/records").data()["total"], 2);

  json checklist = created(s, a, base + "/tasks", {{"kind", "checklist"}, {"title", "调取租赁合同"}});
  json deadline = created(s, a, base + "/tasks", {{"kind", "deadline"}, {"title", "回复来访人"}, {"dueAt", "2026-03-09"}});
  EXPECT_TRUE(checklist["dueAt"].is_null());
  EXPECT_EQ(checklist["workspaceId"], w);
  EXPECT_TRUE(checklist["matterId"].is_null());
  Reply tasks = main_call(s, a, "GET", base + "/tasks");
  ASSERT_EQ(tasks.status, 200) << tasks.body;
  EXPECT_EQ(strings_of(tasks.data()["tasks"], "title"), (std::vector<std::string>{"回复来访人", "调取租赁合同"}));
  Reply done = main_call(s, a, "PATCH", base + "/tasks/" + checklist["id"].get<std::string>(), {{"status", "done"}});
  EXPECT_EQ(done.data()["status"], "done");
  // A workspace's tasks are the tenant's tasks too.
  EXPECT_EQ(main_call(s, a, "GET", "/tasks").data()["total"], 2);
  // A task of the workspace is not the case's.
  EXPECT_EQ(main_call(s, a, "PATCH", "/matters/" + m + "/tasks/" + deadline["id"].get<std::string>(), {{"status", "done"}}).status, 404);
  EXPECT_EQ(main_call(s, a, "DELETE", base + "/tasks/" + deadline["id"].get<std::string>()).status, 204);
  EXPECT_EQ(main_call(s, a, "GET", base + "/tasks").data()["tasks"].size(), 1u);
}

TEST(Workspaces, AttachMovesEverythingAndMergesPartiesByNameAndEntityType) {
  Stand s;
  Account a = s.account("attach@example.cn");
  std::string m = make_matter(s, a, "张三诉李四房屋租赁合同纠纷");
  created(s, a, "/matters/" + m + "/parties", party("张三"));
  created(s, a, "/matters/" + m + "/parties", party("李四公司", "organization", "opposing"));
  std::string both = upload_file(s, a, "租赁合同.txt", "text/plain", "房屋租赁合同 甲方张三");
  created(s, a, "/materials", {{"containerType", "matter"}, {"containerId", m}, {"fileId", both}});

  std::string w = make_workspace(s, a, "张三来访", "consultation");
  std::string base = "/workspaces/" + w;
  created(s, a, base + "/parties", party("张三"));                               // merged
  created(s, a, base + "/parties", party("李四公司", "natural", "opposing"));     // another entity type: moved
  created(s, a, base + "/parties", party("王五", "natural", "third"));           // moved
  created(s, a, "/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", both}});
  std::string receipt = upload_file(s, a, "收条.txt", "text/plain", "收到租金五千元");
  created(s, a, "/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", receipt}});
  created(s, a, base + "/notes", {{"text", "押金未退"}});
  created(s, a, base + "/records", {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "接谈"}, {"minutes", 45}});
  created(s, a, base + "/tasks", {{"kind", "checklist"}, {"title", "调取租赁合同"}});
  // A document as the documents service files one.
  std::string doc = s.ctx().records->create(a.personal_tenant, "document", "workspace:" + w,
                                            {{"title", "接谈纪要"}, {"containerType", "workspace"}, {"containerId", w}}).id;

  Reply attached = main_call(s, a, "POST", base + "/attach", {{"matterId", m}});
  ASSERT_EQ(attached.status, 200) << attached.body;
  json result = attached.data();
  EXPECT_EQ(result["matter"], json({{"id", m}, {"title", "张三诉李四房屋租赁合同纠纷"}}));
  EXPECT_EQ(result["moved"]["parties"], 3);
  EXPECT_EQ(result["moved"]["materials"], 2);
  EXPECT_EQ(result["moved"]["documents"], 1);
  EXPECT_EQ(result["moved"]["tasks"], 1);
  EXPECT_EQ(result["moved"]["notes"], 1);
  EXPECT_EQ(result["moved"]["records"], 1);

  json ws = main_call(s, a, "GET", base).data();
  EXPECT_EQ(ws["status"], "attached");
  EXPECT_EQ(ws["attachedMatterId"], m);

  auto names = [](const json& parties) {
    std::vector<std::string> out;
    for (const auto& p : parties) out.push_back(p.value("name", "") + "/" + p.value("entityType", ""));
    return out;
  };
  EXPECT_EQ(names(main_call(s, a, "GET", "/matters/" + m + "/parties").data()["parties"]),
            (std::vector<std::string>{"张三/natural", "李四公司/organization", "李四公司/natural", "王五/natural"}));
  EXPECT_TRUE(main_call(s, a, "GET", base + "/parties").data()["parties"].empty());
  // The merged party is not left in the recycle bin to come back as a duplicate.
  EXPECT_TRUE(main_call(s, a, "GET", "/recycle-bin").data()["entries"].empty());
  json materials = main_call(s, a, "GET", "/materials?containerType=matter&containerId=" + m).data();
  EXPECT_EQ(materials["total"], 2);  // the contract once, and the receipt
  EXPECT_EQ(main_call(s, a, "GET", "/materials?containerType=workspace&containerId=" + w).data()["total"], 0);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/notes").data()["records"][0]["text"], "押金未退");
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/records").data()["total"], 1);
  json tasks = main_call(s, a, "GET", "/matters/" + m + "/tasks").data();
  ASSERT_EQ(tasks["total"], 1);
  EXPECT_EQ(tasks["records"][0]["matterId"], m);
  EXPECT_TRUE(tasks["records"][0]["workspaceId"].is_null());
  EXPECT_TRUE(main_call(s, a, "GET", base + "/tasks").data()["tasks"].empty());
  Record moved_doc = s.ctx().records->get(a.personal_tenant, "document", doc);
  EXPECT_EQ(moved_doc.container, "matter:" + m);
  EXPECT_EQ(moved_doc.data["containerType"], "matter");
  EXPECT_EQ(moved_doc.data["containerId"], m);

  // Attaching again is a write into a read-only workspace.
  Reply again = main_call(s, a, "POST", base + "/attach", {{"matterId", m}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.data()["code"], "WORKSPACE_READ_ONLY");
}

TEST(Workspaces, AttachCanCreateTheCaseAndChecksItsRequest) {
  Stand s;
  Account a = s.account("create@example.cn");
  Account b = s.account("other@example.cn");
  std::string w = make_workspace(s, a, "李四来访");
  created(s, a, "/workspaces/" + w + "/parties", party("李四"));
  std::string theirs = make_matter(s, b, "别人的案件");

  struct Bad {
    json body;
    int status;
    const char* field;
  };
  const Bad bad[] = {
      {json::object(), 400, "matterId"},
      {{{"matterId", theirs}}, 404, ""},
      {{{"matterId", new_uuid()}, {"createMatter", {{"title", "x"}, {"caseType", "civil"}, {"role", "plaintiff"}}}}, 400, "createMatter"},
      {{{"createMatter", "案件"}}, 400, "createMatter"},
      {{{"createMatter", {{"title", ""}, {"caseType", "civil"}, {"role", "plaintiff"}}}}, 400, "createMatter.title"},
      {{{"createMatter", {{"title", "案"}, {"caseType", "family"}, {"role", "plaintiff"}}}}, 400, "createMatter.caseType"},
      {{{"createMatter", {{"title", "案"}, {"caseType", "civil"}, {"role", "agent"}}}}, 400, "createMatter.role"},
  };
  for (const auto& row : bad) {
    Reply r = main_call(s, a, "POST", "/workspaces/" + w + "/attach", row.body);
    EXPECT_EQ(r.status, row.status) << row.body.dump() << r.body;
    if (*row.field) {
      EXPECT_EQ(r.data()["field"], row.field) << r.body;
    }
  }
  // Nothing was made or moved by the refused requests.
  EXPECT_EQ(main_call(s, a, "GET", "/matters").data()["total"], 0);
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces/" + w).data()["status"], "active");

  Reply made = main_call(s, a, "POST", "/workspaces/" + w + "/attach",
                         {{"createMatter", {{"title", "李四劳动争议"}, {"caseType", "arbitration"}, {"role", "defendant"}}}});
  ASSERT_EQ(made.status, 200) << made.body;
  std::string m = made.data()["matter"]["id"];
  EXPECT_EQ(made.data()["matter"]["title"], "李四劳动争议");
  EXPECT_EQ(made.data()["moved"]["parties"], 1);
  json matter = main_call(s, a, "GET", "/matters/" + m).data()["matter"];
  EXPECT_EQ(matter["caseType"], "arbitration");
  EXPECT_EQ(matter["role"], "defendant");
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/parties").data()["parties"][0]["name"], "李四");
}

// Every kind of write into a workspace, as the path and body it takes; {w} is the workspace, {p}, {n},
// {r}, {t}, {mat} and {d} are a party, note, record, task, material and document made while it was active.
struct Write {
  const char* name;
  const char* method;
  const char* path;
  json body;
};
void PrintTo(const Write& row, std::ostream* os) { *os << row.name; }

// A document with an empty skeleton in the workspace.
json new_document(const std::string& workspace) {
  return {{"idempotencyKey", new_uuid()}, {"containerType", "workspace"}, {"containerId", workspace}, {"form", "complaint"},
          {"stance", "claimant"},         {"title", "民事起诉状"},          {"draft", {{"mode", "empty"}}}};
}

class ReadOnlyWorkspace : public ::testing::TestWithParam<std::tuple<const char*, Write>> {};

TEST_P(ReadOnlyWorkspace, RefusesEveryWriteAndKeepsItsContent) {
  const auto& [how, write] = GetParam();
  Stand s;
  Account a = s.account("ro@example.cn");
  std::string w = make_workspace(s, a, "只读");
  std::string base = "/workspaces/" + w;
  std::string other = make_workspace(s, a, "另一个");
  std::map<std::string, std::string> ids = {{"{w}", w}, {"{other}", other}};
  ids["{p}"] = created(s, a, base + "/parties", party("张三"))["id"];
  ids["{n}"] = created(s, a, base + "/notes", {{"text", "便签"}})["id"];
  ids["{r}"] = created(s, a, base + "/records", {{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "费"}, {"amount", 1}})["id"];
  ids["{t}"] = created(s, a, base + "/tasks", {{"kind", "checklist"}, {"title", "任务"}})["id"];
  std::string file = upload_file(s, a, "合同.txt", "text/plain", "合同正文");
  ids["{mat}"] = created(s, a, "/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", file}})["id"];
  ids["{file}"] = upload_file(s, a, "收条.txt", "text/plain", "收条正文");
  ids["{d}"] = created(s, a, "/documents", new_document(w))["document"]["id"];
  // Moving in from a writable workspace is a write into this one too.
  ids["{inbound}"] = created(s, a, "/materials", {{"containerType", "workspace"}, {"containerId", other}, {"fileId", ids["{file}"]}})["id"];

  std::string m = make_matter(s, a, "案件");
  ids["{m}"] = m;
  if (std::string(how) == "attached") {
    ASSERT_EQ(main_call(s, a, "POST", base + "/attach", {{"matterId", make_matter(s, a, "归入的案件")}}).status, 200);
  } else {
    ASSERT_EQ(main_call(s, a, "POST", base + "/archive").status, 200);
  }
  json before = main_call(s, a, "GET", base).data();

  auto fill = [&](std::string text) {
    for (const auto& [key, value] : ids) {
      for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    }
    return text;
  };
  Reply r = main_call(s, a, write.method, fill(write.path), json::parse(fill(write.body.dump())));
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.data()["code"], "WORKSPACE_READ_ONLY") << r.body;
  EXPECT_EQ(main_call(s, a, "GET", base).data(), before);
}

// Writes that name the workspace; in both read-only states.
const Write kWorkspaceWrites[] = {
    {"rename", "PATCH", "/workspaces/{w}", {{"title", "新名"}, {"version", 1}}},
    {"archive", "POST", "/workspaces/{w}/archive", nullptr},
    {"attach", "POST", "/workspaces/{w}/attach", {{"matterId", "{m}"}}},
    {"add party", "POST", "/workspaces/{w}/parties", party("李四")},
    {"add note", "POST", "/workspaces/{w}/notes", {{"text", "新便签"}}},
    {"add record", "POST", "/workspaces/{w}/records",
     {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "接谈"}, {"minutes", 30}}},
    {"add task", "POST", "/workspaces/{w}/tasks", {{"kind", "checklist"}, {"title", "新任务"}}},
    {"attach material", "POST", "/materials", {{"containerType", "workspace"}, {"containerId", "{w}"}, {"fileId", "{file}"}}},
    {"move material in", "POST", "/materials/{inbound}/move", {{"to", {{"type", "workspace"}, {"id", "{w}"}}}}},
    {"copy material in", "POST", "/materials/{inbound}/copy", {{"to", {{"type", "workspace"}, {"id", "{w}"}}}}},
    {"add document", "POST", "/documents", new_document("{w}")},
};
// Writes to content that stays in the workspace; attaching moves it into the case, where it is writable.
const Write kContentWrites[] = {
    {"delete party", "DELETE", "/workspaces/{w}/parties/{p}", nullptr},
    {"pin note", "PATCH", "/workspaces/{w}/notes/{n}", {{"pinned", true}}},
    {"delete note", "DELETE", "/workspaces/{w}/notes/{n}", nullptr},
    {"delete record", "DELETE", "/workspaces/{w}/records/{r}", nullptr},
    {"settle task", "PATCH", "/workspaces/{w}/tasks/{t}", {{"status", "done"}}},
    {"delete task", "DELETE", "/workspaces/{w}/tasks/{t}", nullptr},
    {"rename material", "PATCH", "/materials/{mat}", {{"title", "新名"}, {"version", 1}}},
    {"remove material", "DELETE", "/materials/{mat}", nullptr},
    {"move material out", "POST", "/materials/{mat}/move", {{"to", {{"type", "matter"}, {"id", "{m}"}}}}},
    {"rename document", "PATCH", "/documents/{d}", {{"title", "新名"}, {"version", 2}}},
    {"delete document", "DELETE", "/documents/{d}", nullptr},
    {"edit document", "PATCH", "/documents/{d}/sections",
     {{"version", 2}, {"sections", {{{"key", "parties"}, {"content", {{"kind", "prose"}, {"text", "原告：张三"}}}}}}}},
    {"document status", "POST", "/documents/{d}/status", {{"version", 2}, {"status", "reviewing"}}},
    {"convert document", "POST", "/documents/{d}/convert", {{"version", 2}, {"to", "elements"}}},
    {"redraft document", "POST", "/documents/{d}/redraft", {{"version", 2}}},
    {"revise section", "POST", "/documents/{d}/sections/parties/revise", {{"version", 2}, {"instruction", "写得简洁些"}}},
    {"restore version", "POST", "/documents/{d}/versions/1/restore", {{"version", 2}}},
};

INSTANTIATE_TEST_SUITE_P(WorkspaceWrites, ReadOnlyWorkspace,
                         ::testing::Combine(::testing::Values("attached", "archived"),
                                            ::testing::ValuesIn(kWorkspaceWrites)));
INSTANTIATE_TEST_SUITE_P(ContentWrites, ReadOnlyWorkspace,
                         ::testing::Combine(::testing::Values("archived"), ::testing::ValuesIn(kContentWrites)));

TEST(Workspaces, DeleteGoesToTheBinWithItsContentAndComesBackWhole) {
  Stand s;
  Account a = s.account("bin@example.cn");
  std::string w = make_workspace(s, a, "待删除的工作区");
  std::string base = "/workspaces/" + w;
  created(s, a, base + "/parties", party("张三"));
  created(s, a, base + "/notes", {{"text", "便签"}});
  created(s, a, base + "/tasks", {{"kind", "deadline"}, {"title", "回复"}, {"dueAt", "2026-03-09"}});
  std::string file = upload_file(s, a, "合同.txt", "text/plain", "合同正文");
  created(s, a, "/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", file}});

  EXPECT_EQ(main_call(s, a, "DELETE", base).status, 204);
  EXPECT_EQ(main_call(s, a, "DELETE", base).status, 404);
  for (const std::string& path : {base, base + "/parties", base + "/notes", base + "/tasks",
                                  "/materials?containerType=workspace&containerId=" + w}) {
    EXPECT_EQ(main_call(s, a, "GET", path).status, 404) << path;
  }
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces").data()["total"], 0);
  EXPECT_EQ(main_call(s, a, "GET", "/tasks").data()["total"], 0);
  json bin = main_call(s, a, "GET", "/recycle-bin").data();
  ASSERT_EQ(bin["entries"].size(), 1u) << bin.dump();
  EXPECT_EQ(bin["entries"][0]["type"], "workspace");
  EXPECT_EQ(bin["entries"][0]["title"], "待删除的工作区");

  Reply restored = main_call(s, a, "POST", "/recycle-bin/workspace/" + w + "/restore");
  ASSERT_EQ(restored.status, 200) << restored.body;
  EXPECT_EQ(main_call(s, a, "GET", base).data()["status"], "active");
  EXPECT_EQ(main_call(s, a, "GET", base + "/parties").data()["parties"].size(), 1u);
  EXPECT_EQ(main_call(s, a, "GET", base + "/notes").data()["total"], 1);
  EXPECT_EQ(main_call(s, a, "GET", base + "/tasks").data()["tasks"].size(), 1u);
  EXPECT_EQ(main_call(s, a, "GET", "/tasks").data()["total"], 1);
  EXPECT_EQ(main_call(s, a, "GET", "/materials?containerType=workspace&containerId=" + w).data()["total"], 1);
}

// Every workspace route: a non-member is refused, and the workspace id is unknown in the caller's tenant.
class WorkspaceIsolation : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(WorkspaceIsolation, AnotherTenantReachesNothing) {
  Stand s;
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  std::string w = make_workspace(s, a, "合同来访");
  std::string path = GetParam().second;
  if (auto at = path.find("{w}"); at != std::string::npos) path.replace(at, 3, w);
  for (const char* key : {"{p}", "{n}", "{r}", "{t}"}) {
    if (auto at = path.find(key); at != std::string::npos) path.replace(at, 3, new_uuid());
  }
  const char* method = GetParam().first;
  json body = std::string(method) == "GET" || std::string(method) == "DELETE" ? json(nullptr) : json::object();

  Reply foreign = s.call(method, tenant_path(a.personal_tenant, path), body, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  Reply own = s.call(method, tenant_path(b.personal_tenant, path), body, b.token);
  EXPECT_EQ(own.body.find("合同来访"), std::string::npos) << own.body;
  if (path != "/workspaces") {
    // The id is unknown there; a body refused before the lookup is a 400.
    EXPECT_TRUE(own.status == 404 || own.status == 400) << own.status << own.body;
  }
  EXPECT_EQ(s.call(method, tenant_path(a.personal_tenant, path)).status, 401);
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces/" + w).data()["status"], "active");
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoute, WorkspaceIsolation,
    ::testing::Values(std::pair{"GET", "/workspaces"}, std::pair{"POST", "/workspaces"},
                      std::pair{"GET", "/workspaces/{w}"}, std::pair{"PATCH", "/workspaces/{w}"},
                      std::pair{"DELETE", "/workspaces/{w}"}, std::pair{"POST", "/workspaces/{w}/archive"},
                      std::pair{"POST", "/workspaces/{w}/attach"}, std::pair{"GET", "/workspaces/{w}/parties"},
                      std::pair{"POST", "/workspaces/{w}/parties"}, std::pair{"DELETE", "/workspaces/{w}/parties/{p}"},
                      std::pair{"GET", "/workspaces/{w}/notes"}, std::pair{"POST", "/workspaces/{w}/notes"},
                      std::pair{"PATCH", "/workspaces/{w}/notes/{n}"}, std::pair{"DELETE", "/workspaces/{w}/notes/{n}"},
                      std::pair{"GET", "/workspaces/{w}/records"}, std::pair{"POST", "/workspaces/{w}/records"},
                      std::pair{"DELETE", "/workspaces/{w}/records/{r}"}, std::pair{"GET", "/workspaces/{w}/tasks"},
                      std::pair{"POST", "/workspaces/{w}/tasks"}, std::pair{"PATCH", "/workspaces/{w}/tasks/{t}"},
                      std::pair{"DELETE", "/workspaces/{w}/tasks/{t}"}));

}  // namespace
}  // namespace vemo::cloud::testing
