// Edits that may carry the `version` they were based on: a stale one is refused with 409 VERSION_CONFLICT and
// changes nothing, the current one is written, and a body without one is written as before.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>

#include "ai/chat_calls.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// Where an edit goes: its service path ("/api/main/tenants/{t}…" or the ai one), and how to read it back.
struct Target {
  std::string path;  // the PATCH route, tenant path included
  std::string read;  // GET route answering the record (or a list holding it)
  // Picks the record out of a list answer. The matter and conversation rows read a single record
  // back, so their readers ignore it.
  std::string id;
};

// One row per kind of editable record. `first` and `second` must give the field that `text` reads
// two different values, or the test could not tell a refused edit from a written one.
struct EditRoute {
  const char* name;
  std::function<Target(Stand&, const Account&)> make;
  json first;   // an edit based on the record as made
  json second;  // another edit, sent with the same (now stale) version
  std::function<std::string(const json& read, const std::string& id)> text;  // the edited field as read back
};
// gtest finds this by argument-dependent lookup and prints the row's name in failures instead of
// the struct's raw bytes.
void PrintTo(const EditRoute& row, std::ostream* os) { *os << row.name; }

// The pointer goes into `list`, so the list must outlive it; nullptr means no record has that id.
const json* find_in(const json& list, const std::string& id) {
  for (const auto& r : list) {
    if (r.value("id", "") == id) return &r;
  }
  return nullptr;
}

// A missing key, a null and a non-string value all read as "". `contains` has to come first,
// because `[]` on a const json requires the key to exist.
std::string field_of(const json& record, const char* key) {
  return record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : "";
}

// Throws instead of using ASSERT, which only works in functions returning void; gtest reports the
// exception as a failure of the running test. Later steps can therefore rely on the record
// existing.
json made(Stand& s, const Account& a, const std::string& path, const json& body) {
  Reply r = main_call(s, a, "POST", path, body);
  if (r.status != 201) throw std::runtime_error("not made: " + path + " " + r.body);
  return r.data();
}

// Rows need the complete path because the test sends it with `Stand::call`, while `main_call` is
// given only the part after the tenant.
std::string main_path(const Account& a, const std::string& rest) { return tenant_path(a.personal_tenant, rest); }

std::string execution_matter(Stand& s, const Account& a) {
  return make_matter(s, a, "张三申请执行李四", {{"caseType", "execution"}});
}

// Returns the whole record: the title row needs just its id, and the obligation row passes that id
// on as `titleId`.
json execution_title(Stand& s, const Account& a, const std::string& m) {
  return made(s, a, "/matters/" + m + "/execution/titles", {{"kind", "judgment"}, {"docNo", "(2024)京0105民初1号"}});
}

// Each row becomes one test. Where an edit resends several fields (manual task, work record,
// obligation), `first` and `second` differ only in the field read back, so a changed value can
// come from nothing else.
const EditRoute kRoutes[] = {
    {"matter",
     [](Stand& s, const Account& a) {
       std::string m = make_matter(s, a, "买卖合同纠纷");
       return Target{main_path(a, "/matters/" + m), main_path(a, "/matters/" + m), m};
     },
     {{"court", "北京市朝阳区人民法院"}},
     {{"court", "北京市海淀区人民法院"}},
     [](const json& read, const std::string&) { return field_of(read["matter"], "court"); }},
    {"note",
     [](Stand& s, const Account& a) {
       std::string m = make_matter(s, a, "便签案");
       // The json id converts to std::string here, which copies it before the temporary answer is
       // gone and throws if it is not a string.
       std::string n = made(s, a, "/matters/" + m + "/notes", {{"text", "原文"}})["id"];
       return Target{main_path(a, "/matters/" + m + "/notes/" + n), main_path(a, "/matters/" + m + "/notes"), n};
     },
     {{"text", "甲改的"}},
     {{"text", "乙改的"}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["records"], id), "text"); }},
    {"task status",
     [](Stand& s, const Account& a) {
       std::string m = make_matter(s, a, "任务案");
       std::string t = made(s, a, "/matters/" + m + "/tasks", {{"kind", "checklist"}, {"title", "复印证据"}})["id"];
       return Target{main_path(a, "/matters/" + m + "/tasks/" + t), main_path(a, "/matters/" + m + "/tasks"), t};
     },
     {{"status", "done"}},
     {{"status", "dismissed"}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["records"], id), "status"); }},
    {"workspace task status",
     [](Stand& s, const Account& a) {
       // This list answers under "tasks", where a matter's task list uses "records", so the row
       // has its own reader.
       std::string w = make_workspace(s, a, "咨询");
       std::string t = made(s, a, "/workspaces/" + w + "/tasks", {{"kind", "checklist"}, {"title", "回电"}})["id"];
       return Target{main_path(a, "/workspaces/" + w + "/tasks/" + t), main_path(a, "/workspaces/" + w + "/tasks"), t};
     },
     {{"status", "done"}},
     {{"status", "dismissed"}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["tasks"], id), "status"); }},
    {"manual task",
     [](Stand& s, const Account& a) {
       std::string m = make_matter(s, a, "手动任务案");
       std::string t = made(s, a, "/matters/" + m + "/tasks", {{"kind", "checklist"}, {"title", "原题"}})["id"];
       // The title is edited through the `/manual` sub-route, while the status row patches the
       // task's own path; both read back from the same list.
       return Target{main_path(a, "/matters/" + m + "/tasks/" + t + "/manual"),
                     main_path(a, "/matters/" + m + "/tasks"), t};
     },
     {{"kind", "checklist"}, {"title", "甲改的"}},
     {{"kind", "checklist"}, {"title", "乙改的"}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["records"], id), "title"); }},
    {"work record",
     [](Stand& s, const Account& a) {
       std::string m = make_matter(s, a, "工作记录案");
       std::string w = made(s, a, "/matters/" + m + "/records",
                            {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "原文"}, {"minutes", 30}})["id"];
       return Target{main_path(a, "/matters/" + m + "/records/" + w), main_path(a, "/matters/" + m + "/records"), w};
     },
     {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "甲改的"}, {"minutes", 30}},
     {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "乙改的"}, {"minutes", 30}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["records"], id), "description"); }},
    {"execution title",
     [](Stand& s, const Account& a) {
       std::string m = execution_matter(s, a);
       std::string t = execution_title(s, a, m)["id"];
       std::string base = "/matters/" + m + "/execution/titles";
       return Target{main_path(a, base + "/" + t), main_path(a, base), t};
     },
     {{"issuedBy", "北京市朝阳区人民法院"}},
     {{"issuedBy", "北京市海淀区人民法院"}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["titles"], id), "issuedBy"); }},
    {"execution obligation",
     [](Stand& s, const Account& a) {
       std::string m = execution_matter(s, a);
       // The title comes first because the obligation's body refers to it by id.
       json title = execution_title(s, a, m);
       std::string base = "/matters/" + m + "/execution/obligations";
       std::string o = made(s, a, base,
                            {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "原文"}, {"principal", 1000}})["id"];
       return Target{main_path(a, base + "/" + o), main_path(a, base), o};
     },
     {{"description", "甲改的"}, {"principal", 1000}},
     {{"description", "乙改的"}, {"principal", 1000}},
     [](const json& read, const std::string& id) { return field_of(*find_in(read["obligations"], id), "description"); }},
    {"conversation",
     [](Stand& s, const Account& a) {
       std::string c = new_conversation(s, a, {{"title", "原题"}});
       // Conversations live under the ai service's path. Their GET nests the record under
       // "conversation", but `version_in` expects the PATCH answer to hold `version` at the top
       // level.
       std::string path = ai_path(a.personal_tenant, "/conversations/" + c);
       return Target{path, path, c};
     },
     {{"title", "甲改的"}},
     {{"title", "乙改的"}},
     [](const json& read, const std::string&) { return field_of(read["conversation"], "title"); }},
};

class EditVersions : public ::testing::TestWithParam<EditRoute> {};

// A separate GET shows what was stored, not what the PATCH answer claims.
json read_back(Stand& s, const Account& a, const Target& t) {
  Reply r = s.call("GET", t.read, nullptr, a.token);
  if (r.status != 200) throw std::runtime_error("not read: " + t.read + " " + r.body);
  return r.data();
}

// A matter's PATCH answer nests the record under "matter"; the other rows' answers are the record
// itself.
int64_t version_in(const json& answer) {
  const json& record = answer.contains("matter") ? answer["matter"] : answer;
  return record["version"].get<int64_t>();
}

// Three edits share one base. If the unversioned edit answers version 2, the next one, sent with
// 2, is written and answers 3, and the last, again sent with 2, must get 409 and leave the field
// as it was.
TEST_P(EditVersions, AStaleVersionIsRefusedAndTheCurrentOneWritten) {
  const EditRoute& route = GetParam();
  Stand s;
  Account a = s.account("versions@example.cn");
  Target t = route.make(s, a);
  const std::string& id = t.id;

  // The version the record has now, as the edit's route answers it.
  Reply plain = s.call("PATCH", t.path, route.first, a.token);
  ASSERT_EQ(plain.status, 200) << plain.body;  // a body without a version is written as before
  int64_t based_on = version_in(plain.data());

  // `update` overwrites the keys of `first` with those of `second`, so this body carries the
  // second edit's values. For the matter row the court goes from 朝阳 to 海淀, a real change to the
  // stored record.
  json first = route.first;
  first["version"] = based_on;
  first.update(route.second);  // a change the record does not hold yet
  Reply current = s.call("PATCH", t.path, first, a.token);
  ASSERT_EQ(current.status, 200) << current.body;
  // One edit raises the version by exactly one, so a client can go on editing from the version in
  // the answer.
  EXPECT_EQ(version_in(current.data()), based_on + 1);
  std::string written = route.text(read_back(s, a, t), id);

  // Sends the first edit's values again. They differ from what is stored now, so if the edit got
  // through, the read-back below would no longer equal `written`.
  json stale = route.first;
  stale["version"] = based_on;
  Reply refused = s.call("PATCH", t.path, stale, a.token);
  EXPECT_EQ(refused.status, 409) << refused.body;
  EXPECT_EQ(refused.data()["code"], "VERSION_CONFLICT");
  EXPECT_EQ(route.text(read_back(s, a, t), id), written);

  // A version that is not a number is a malformed request, answered with 400; it is neither
  // ignored as if absent nor reported as a conflict.
  json bad = route.first;
  bad["version"] = "三";
  EXPECT_EQ(s.call("PATCH", t.path, bad, a.token).status, 400);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditVersions, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) {
                           std::string name;
                           // gtest accepts only letters, digits and underscores in these names, so
                           // "task status" becomes "task_status". Row names must stay distinct
                           // after this replacement.
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace vemo::cloud::testing
