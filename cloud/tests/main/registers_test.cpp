// A matter's registers over HTTP: parties (order, versioned edits, reorder naming every party once),
// notes (pinning, text edits) and work records (edits that replace, the summary), and another tenant
// reaching none of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bad_request.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// The register tests open an account on a fresh Stand, make a matter and drive its parties, notes
// and work records routes through `main_call`. Writes are checked from their replies and then
// again through a new GET by `records_of`, so stored state counts and not just what a write
// reports. Ids and version numbers from earlier calls feed later ones, so the steps within a test
// can't be reordered freely. The two parameterized suites build a new Stand for each row: one
// posts a spoiled party body, the other replays a route as a second account and then rereads the
// owner's registers.
json records_of(Stand& s, const Account& a, const std::string& path) {
  Reply r = main_call(s, a, "GET", path);
  // EXPECT and not ASSERT, since gtest's fatal assertions only compile in functions that return
  // void.
  EXPECT_EQ(r.status, 200) << r.body;
  return r.data();
}

// The defaults form a body the server accepts, so a row that spoils one key through `with` fails
// for that key alone.
json party(const std::string& name, const std::string& role = "plaintiff", const std::string& side = "ours") {
  return {{"name", name}, {"role", role}, {"side", side}, {"entityType", "natural"}};
}

// Keeps the order of the list, so a single vector comparison checks both who is in the register
// and in what order.
std::vector<std::string> names(const json& parties) { return strings_of(parties, "name"); }

TEST(Parties, KeepTheirOrderAndTakeVersionedEdits) {
  Stand s;
  Account a = s.account("party@example.cn");
  std::string m = make_matter(s, a, "当事人");
  std::string base = "/matters/" + m + "/parties";

  json body = party(" 张三 ");
  // The blanks are there to be trimmed: the address must come back without them, and a phone that
  // is nothing but a blank must vanish. The comparison below takes the whole object, so even an
  // empty phone key left behind would fail it.
  body["serviceAddress"] = {{"address", " 北京市朝阳区建国路1号 "}, {"phone", " "}};
  body["agents"] = {{{"name", "李律师"}, {"kind", "lawyer"}, {"firm", "某某律师事务所"}}};
  Reply made = main_call(s, a, "POST", base, body);
  ASSERT_EQ(made.status, 201) << made.body;
  json p = made.data();
  EXPECT_EQ(p["name"], "张三");
  EXPECT_EQ(p["serviceAddress"], json({{"address", "北京市朝阳区建国路1号"}}));
  EXPECT_EQ(p["agents"][0]["firm"], "某某律师事务所");
  // Neither `details` nor `sourceRefs` was sent; they come back as an empty object and an empty
  // array, not as missing keys.
  EXPECT_EQ(p["details"], json::object());
  EXPECT_EQ(p["sourceRefs"], json::array());
  EXPECT_EQ(p["version"], 1);
  EXPECT_FALSE(p.contains("_position"));
  std::string zhang = p["id"];
  std::string li = main_call(s, a, "POST", base, party("李四公司", "defendant", "opposing")).data()["id"];
  std::string wang = main_call(s, a, "POST", base, party("王五", "third_party", "third")).data()["id"];
  EXPECT_EQ(names(records_of(s, a, base)["parties"]), (std::vector<std::string>{"张三", "李四公司", "王五"}));

  // No serviceAddress in the change keeps the stored one.
  Reply edited = main_call(s, a, "PATCH", base + "/" + zhang, {{"version", 1}, {"name", "张三丰"}});
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.data()["name"], "张三丰");
  EXPECT_EQ(edited.data()["serviceAddress"]["address"], "北京市朝阳区建国路1号");
  EXPECT_EQ(edited.data()["version"], 2);
  // The rename moved the version from 1 to 2, so a second edit that still sends 1 is a conflict
  // (409). Sending no version at all is a malformed request instead (400).
  Reply stale = main_call(s, a, "PATCH", base + "/" + zhang, {{"version", 1}, {"name", "旧的"}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(main_call(s, a, "PATCH", base + "/" + zhang, {{"name", "无版本"}}).status, 400);
  // An explicit null clears the address, whereas leaving the key out, as in the rename above,
  // keeps it.
  Reply cleared = main_call(s, a, "PATCH", base + "/" + zhang, {{"version", 2}, {"serviceAddress", nullptr}});
  EXPECT_TRUE(cleared.data()["serviceAddress"].is_null());

  Reply moved = main_call(s, a, "POST", base + "/reorder", {{"ids", {wang, zhang, li}}});
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(names(moved.data()["parties"]), (std::vector<std::string>{"王五", "张三丰", "李四公司"}));
  // The register holds three parties. The first list leaves one out, the second has the right
  // length but repeats zhang in place of li, and the third names all three plus an id that belongs
  // to no party. Comparing lengths alone would let the second through.
  for (const json& ids : {json{wang, zhang}, json{wang, zhang, zhang}, json{wang, zhang, li, new_uuid()}}) {
    Reply bad = main_call(s, a, "POST", base + "/reorder", {{"ids", ids}});
    EXPECT_EQ(bad.status, 400) << ids.dump();
    EXPECT_EQ(bad.data()["field"], "ids");
  }
  // Read afresh, because a refused reorder must leave the order set by the accepted one, with no
  // partial move.
  EXPECT_EQ(names(records_of(s, a, base)["parties"]), (std::vector<std::string>{"王五", "张三丰", "李四公司"}));

  EXPECT_EQ(main_call(s, a, "DELETE", base + "/" + li).status, 204);
  // Deleting is not repeatable: once the party is gone its id gives 404, the same as an id that
  // never existed.
  EXPECT_EQ(main_call(s, a, "DELETE", base + "/" + li).status, 404);
  EXPECT_EQ(names(records_of(s, a, base)["parties"]), (std::vector<std::string>{"王五", "张三丰"}));
  // The order names the live parties only.
  EXPECT_EQ(main_call(s, a, "POST", base + "/reorder", {{"ids", {zhang, wang}}}).status, 200);
}

// Holds no state of its own; the Stand is built in the test body, and the row supplies the body to
// post and the field the refusal must name.
class PartyValidation : public ::testing::TestWithParam<BadRequest> {};

TEST_P(PartyValidation, NamesTheKeyAndAddsNothing) {
  Stand s;
  Account a = s.account("pv@example.cn");
  std::string m = make_matter(s, a, "校验");
  Reply r = main_call(s, a, "POST", "/matters/" + m + "/parties", GetParam().body);
  ASSERT_EQ(r.status, 400) << r.body;
  // `field` is a dotted path from the root of the body, with array positions counted from zero: a
  // bad kind on the first agent is reported as "agents.0.kind".
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/parties")["parties"], json::array());
}

// Takes the body by value, so the change stays in the returned copy. An existing key such as
// "name" is overwritten, and one that `party` doesn't set, such as "agents", is added.
json with(json body, const char* key, json value) {
  body[key] = std::move(value);
  return body;
}

// Each row starts from an acceptable party and breaks one thing. An address with only a phone is
// reported under the path of the key it lacks, "serviceAddress.address", and a name of two blanks
// counts as no name.
INSTANTIATE_TEST_SUITE_P(
    Main, PartyValidation,
    ::testing::Values(BadRequest{"BlankName", with(party(""), "name", "  "), "name"},
                      BadRequest{"UnknownRole", with(party("甲"), "role", "witness"), "role"},
                      BadRequest{"UnknownSide", with(party("甲"), "side", "ally"), "side"},
                      BadRequest{"AddressWithoutText", with(party("甲"), "serviceAddress", {{"phone", "010"}}),
                               "serviceAddress.address"},
                      BadRequest{"AgentOfUnknownKind", with(party("甲"), "agents", {{{"name", "乙"}, {"kind", "friend"}}}),
                               "agents.0.kind"},
                      BadRequest{"DetailsNotAnObject", with(party("甲"), "details", "法定代表人：丙"), "details"}));

TEST(Notes, ArePinnedEditedAndDeleted) {
  Stand s;
  Account a = s.account("note@example.cn");
  std::string m = make_matter(s, a, "便签");
  std::string base = "/matters/" + m + "/notes";
  Reply first = main_call(s, a, "POST", base, {{"text", "  核实对方住所地  "}});
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.data()["text"], "核实对方住所地");
  // `pinned` was not sent, so this is the value a new note starts with.
  EXPECT_EQ(first.data()["pinned"], false);
  Reply second = main_call(s, a, "POST", base,
                           {{"text", "答辩要点"}, {"sourceRef", {{"kind", "chat"}, {"id", "c-1"}, {"anchor", "m-2"}}}});
  ASSERT_EQ(second.status, 201) << second.body;
  EXPECT_EQ(second.data()["sourceRef"], json({{"kind", "chat"}, {"id", "c-1"}, {"anchor", "m-2"}}));

  // `total` counts the notes over all pages, so it is 2 although the page has room for one.
  json listed = records_of(s, a, base + "?current=1&pageSize=1");
  EXPECT_EQ(listed["total"], 2);
  EXPECT_EQ(listed["records"][0]["text"], "答辩要点");  // newest first

  std::string id = first.data()["id"];
  EXPECT_EQ(main_call(s, a, "PATCH", base + "/" + id, {{"pinned", true}}).data()["pinned"], true);
  // Note edits carry no version, unlike party edits, and change just the keys they send: this one
  // leaves out `pinned`, which must stay true from the call before.
  Reply text = main_call(s, a, "PATCH", base + "/" + id, {{"text", "核实对方送达地址"}});
  EXPECT_EQ(text.data()["text"], "核实对方送达地址");
  EXPECT_EQ(text.data()["pinned"], true);
  // Text of blanks is refused on an edit as on creation, and `pinned` must be a JSON boolean, so
  // the string "yes" fails.
  for (const json& bad : {json{{"text", "   "}}, json{{"pinned", "yes"}}}) {
    EXPECT_EQ(main_call(s, a, "PATCH", base + "/" + id, bad).status, 400) << bad.dump();
  }
  EXPECT_EQ(main_call(s, a, "POST", base, {{"text", ""}}).data()["field"], "text");
  EXPECT_EQ(main_call(s, a, "POST", base, {{"text", "x"}, {"sourceRef", {{"kind", "email"}, {"id", "1"}}}}).data()["field"],
            "sourceRef.kind");

  EXPECT_EQ(main_call(s, a, "DELETE", base + "/" + id).status, 204);
  EXPECT_EQ(records_of(s, a, base)["total"], 1);
  // Both matters belong to the same account, so tenancy can't explain the 404. A note has to be
  // looked up by its matter as well as its id, or it could be edited through any matter's path.
  std::string other = make_matter(s, a, "另一个案件");
  EXPECT_EQ(main_call(s, a, "PATCH", "/matters/" + other + "/notes/" + second.data()["id"].get<std::string>(),
                      {{"pinned", true}})
                .status,
            404);
}

TEST(WorkRecords, SumUpAndAnEditReplacesTheRecord) {
  Stand s;
  Account a = s.account("rec@example.cn");
  std::string m = make_matter(s, a, "工作记录");
  std::string base = "/matters/" + m + "/records";
  Reply log = main_call(s, a, "POST", base,
                        {{"kind", "work_log"}, {"occurredAt", "2026-03-05T00:00:00.000Z"}, {"description", "阅卷"},
                         {"minutes", 90}, {"billable", true}});
  ASSERT_EQ(log.status, 201) << log.body;
  EXPECT_EQ(log.data()["minutes"], 90);
  // A work log is measured in minutes and has no `amount` key in the reply, not even a null one.
  EXPECT_FALSE(log.data().contains("amount"));
  // A plain date is accepted for `occurredAt` as well as a full timestamp.
  ASSERT_EQ(main_call(s, a, "POST", base,
                      {{"kind", "work_log"}, {"occurredAt", "2026-03-06"}, {"description", "电话沟通"}, {"minutes", 30},
                       {"billable", false}})
                .status,
            201);
  ASSERT_EQ(main_call(s, a, "POST", base,
                      {{"kind", "fee"}, {"occurredAt", "2026-03-06T00:00:00.000Z"}, {"description", "第一期代理费"},
                       {"amount", 5000}, {"billable", true}})
                .status,
            201);
  ASSERT_EQ(main_call(s, a, "POST", base,
                      {{"kind", "expense"}, {"occurredAt", "2026-03-07T00:00:00.000Z"}, {"description", "复印"},
                       {"amount", 120.5}, {"billable", false}})
                .status,
            201);
  // Minutes are 90 + 30 = 120, of which just the first log's 90 are billable. The expense of 120.5
  // is counted although it was sent as not billable.
  EXPECT_EQ(records_of(s, a, base + "/summary"),
            json({{"minutes", 120}, {"billableMinutes", 90}, {"fees", 5000.0}, {"expenses", 120.5}}));
  EXPECT_EQ(records_of(s, a, base)["total"], 4);

  std::string id = log.data()["id"];
  // The edit sends a whole record, and the stored one is replaced, not merged. Turning the work
  // log into a fee must therefore drop its 90 minutes; a merge would leave them in the record and
  // in the summary.
  Reply switched = main_call(s, a, "PATCH", base + "/" + id,
                             {{"kind", "fee"}, {"occurredAt", "2026-03-05T00:00:00.000Z"}, {"description", "咨询费"},
                              {"amount", 800}, {"billable", true}});
  ASSERT_EQ(switched.status, 200) << switched.body;
  EXPECT_FALSE(switched.data().contains("minutes"));
  EXPECT_EQ(switched.data()["amount"], 800.0);
  EXPECT_EQ(switched.data()["version"], 2);
  // The summary follows the change of kind: 120 - 90 leaves 30 minutes, none of them billable, and
  // fees rise from 5000 to 5000 + 800 = 5800.
  EXPECT_EQ(records_of(s, a, base + "/summary"),
            json({{"minutes", 30}, {"billableMinutes", 0}, {"fees", 5800.0}, {"expenses", 120.5}}));

  // Zero is refused for minutes and for amounts, and a missing amount is reported under the same
  // field as a zero one. The rows leave out `billable`, which is optional: the fee posted by the
  // tenancy test lacks it too and is created.
  for (const auto& [bad, field] : std::vector<std::pair<json, const char*>>{
           {{{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "阅卷"}, {"minutes", 0}}, "minutes"},
           {{{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "代理费"}, {"amount", 0}}, "amount"},
           {{{"kind", "expense"}, {"occurredAt", "2026-03-05"}, {"description", "差旅"}}, "amount"},
           {{{"kind", "fee"}, {"occurredAt", "3月5日"}, {"description", "代理费"}, {"amount", 1}}, "occurredAt"},
           {{{"kind", "bonus"}, {"occurredAt", "2026-03-05"}, {"description", "x"}, {"amount", 1}}, "kind"}}) {
    Reply r = main_call(s, a, "POST", base, bad);
    EXPECT_EQ(r.status, 400) << bad.dump();
    EXPECT_EQ(r.data()["field"], field) << r.body;
  }
  EXPECT_EQ(main_call(s, a, "DELETE", base + "/" + id).status, 204);
  // The deleted record is the one switched to a fee, so its 800 leaves the sum: 5800 - 800 = 5000.
  EXPECT_EQ(records_of(s, a, base + "/summary")["fees"], 5000.0);
}

// One request to replay as the second account. The path holds placeholders because the ids exist
// only once the test has made the records; `body` is null for routes that send none.
struct RegisterRoute {
  const char* method;
  const char* path;  // {m} the matter, {p} its party, {n} its note, {r} its work record
  json body;
};
// gtest finds this by argument-dependent lookup, so it must stay in the type's namespace; without
// it a failing row would be printed as raw bytes.
void PrintTo(const RegisterRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class RegisterTenancy : public ::testing::TestWithParam<RegisterRoute> {};

// The stranger tries two ways in with a valid token: the owner's ids under the stranger's own
// tenant, which must look as if nothing were there (404), and the owner's tenant itself, which is
// forbidden (403).
TEST_P(RegisterTenancy, AnotherTenantReachesNothing) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("stranger@example.cn");
  std::string m = make_matter(s, a, "甲的案件");
  // One row in each register, so that every placeholder has a real id to stand for and the rereads
  // at the end have something to compare.
  Reply p = main_call(s, a, "POST", "/matters/" + m + "/parties", party("张三"));
  Reply n = main_call(s, a, "POST", "/matters/" + m + "/notes", {{"text", "甲的便签"}});
  Reply w = main_call(s, a, "POST", "/matters/" + m + "/records",
                      {{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "代理费"}, {"amount", 1}});
  ASSERT_TRUE(p.status == 201 && n.status == 201 && w.status == 201);
  std::string path = GetParam().path;
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"{m}", m}, {"{p}", p.data()["id"]}, {"{n}", n.data()["id"]}, {"{r}", w.data()["id"]}}) {
    // Replaces one occurrence of each key, which is enough since no path repeats one. Keys the
    // path doesn't hold are skipped, so "/matters/{m}/notes" takes the matter id alone.
    if (auto at = path.find(key); at != std::string::npos) path.replace(at, key.size(), value);
  }
  json body = GetParam().body;
  // The reorder row can't know the party's id in advance, so its empty `ids` is filled here with
  // the owner's real one.
  if (body.is_object() && body.contains("ids")) body["ids"] = {p.data()["id"]};

  Reply own = s.call(GetParam().method, tenant_path(b.personal_tenant, path), body, b.token);
  EXPECT_EQ(own.status, 404) << own.body;
  // "甲的" begins both the matter title and the note text, so this one search would show either of
  // them in the reply.
  EXPECT_EQ(own.body.find("甲的"), std::string::npos);
  EXPECT_EQ(s.call(GetParam().method, tenant_path(a.personal_tenant, path), body, b.token).status, 403);
  // Version 1 shows that the party was neither edited nor removed by the two calls above; the note
  // text and the record count do the same for the other registers.
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/parties")["parties"][0]["version"], 1);
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/notes")["records"][0]["text"], "甲的便签");
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/records")["total"], 1);
}

// The bodies have the shape the owner would send, down to the current version 1 in the party edit,
// so the 404 answers who is asking and not what was sent.
INSTANTIATE_TEST_SUITE_P(
    Main, RegisterTenancy,
    ::testing::Values(RegisterRoute{"GET", "/matters/{m}/parties", nullptr},
                      RegisterRoute{"POST", "/matters/{m}/parties", party("乙")},
                      RegisterRoute{"PATCH", "/matters/{m}/parties/{p}", {{"version", 1}, {"name", "乙"}}},
                      RegisterRoute{"DELETE", "/matters/{m}/parties/{p}", nullptr},
                      RegisterRoute{"POST", "/matters/{m}/parties/reorder", {{"ids", json::array()}}},
                      RegisterRoute{"GET", "/matters/{m}/notes", nullptr},
                      RegisterRoute{"PATCH", "/matters/{m}/notes/{n}", {{"text", "乙改的"}}},
                      RegisterRoute{"DELETE", "/matters/{m}/notes/{n}", nullptr},
                      RegisterRoute{"GET", "/matters/{m}/records", nullptr},
                      RegisterRoute{"GET", "/matters/{m}/records/summary", nullptr},
                      RegisterRoute{"PATCH", "/matters/{m}/records/{r}",
                                    {{"kind", "fee"}, {"occurredAt", "2026-03-05"}, {"description", "乙"}, {"amount", 2}}},
                      RegisterRoute{"DELETE", "/matters/{m}/records/{r}", nullptr}));

}  // namespace
}  // namespace vemo::cloud::testing
