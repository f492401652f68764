// The generic record layer through routes of the test's own: paging, stale versions, idempotent replays.

#include <gtest/gtest.h>

#include <set>

#include "core/body.h"
#include "harness.h"
#include "core/records.h"

namespace vemo::cloud::testing {
namespace {

void add_note_routes(Server& server) {
  Router& r = server.api_routes();
  const std::string base = "/api/test/tenants/{tenantId}/notes";
  r.add("POST", base, Access::member, [](Request& req) {
    Fields f(req.body_json());
    auto text = f.text("text", true, 1000);
    auto key = f.text("idempotencyKey", true, 100);
    f.check();
    return idempotent(req, *key, [&] {
      Record rec = req.ctx.records->create(req.tenant_id, "note", "", {{"text", *text}});
      return Response::of(rec.to_json(), 201);
    });
  });
  r.add("PATCH", base + "/{id}", Access::member, [](Request& req) {
    int64_t version = version_of(req);
    Fields f(req.body_json());
    auto text = f.text("text", true, 1000);
    f.check();
    return Response::of(req.ctx.records->update(req.tenant_id, "note", req.param("id"), {{"text", *text}}, version).to_json());
  });
  r.add("GET", base, Access::member, [](Request& req) {
    return Response::of(req.ctx.records->list(req.tenant_id, "note", "", page_of(req)).to_json());
  });
  r.add("DELETE", base + "/{id}", Access::member, [](Request& req) {
    req.ctx.records->remove(req.tenant_id, "note", req.param("id"));
    return Response::empty();
  });
}

TEST(Records, StaleVersionIsAConflictAndChangesNothing) {
  Stand s(add_note_routes);
  Account a = s.account("v@example.cn");
  std::string base = "/api/test/tenants/" + a.personal_tenant + "/notes";
  json note = s.call("POST", base, {{"text", "初稿"}, {"idempotencyKey", "k1"}}, a.token).data();
  ASSERT_EQ(note["version"], 1);
  Reply first = s.call("PATCH", base + "/" + note["id"].get<std::string>(), {{"text", "二稿"}, {"version", 1}}, a.token);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.data()["version"], 2);
  Reply stale = s.call("PATCH", base + "/" + note["id"].get<std::string>(), {{"text", "旧稿"}, {"version", 1}}, a.token);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.data()["code"], "VERSION_CONFLICT");
  json listed = s.call("GET", base, nullptr, a.token).data();
  EXPECT_EQ(listed["records"][0]["text"], "二稿");
  EXPECT_EQ(listed["records"][0]["version"], 2);
  // A missing or mistyped version is a validation failure, not a conflict.
  Reply missing = s.call("PATCH", base + "/" + note["id"].get<std::string>(), {{"text", "x"}}, a.token);
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(missing.data()["field"], "version");
}

TEST(Records, IdempotentReplayAnswersTheFirstResultAndStoresOneRecord) {
  Stand s(add_note_routes);
  Account a = s.account("i@example.cn");
  std::string base = "/api/test/tenants/" + a.personal_tenant + "/notes";
  Reply first = s.call("POST", base, {{"text", "一次"}, {"idempotencyKey", "same-key"}}, a.token);
  Reply again = s.call("POST", base, {{"text", "两次"}, {"idempotencyKey", "same-key"}}, a.token);
  ASSERT_EQ(first.status, 201);
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(s.call("GET", base, nullptr, a.token).data()["total"], 1);
  // Another key is another record; the same key in another tenant is another call.
  Reply other = s.call("POST", base, {{"text", "另一次"}, {"idempotencyKey", "other-key"}}, a.token);
  EXPECT_NE(other.data()["id"], first.data()["id"]);
  Account b = s.account("j@example.cn");
  Reply foreign = s.call("POST", "/api/test/tenants/" + b.personal_tenant + "/notes",
                         {{"text", "一次"}, {"idempotencyKey", "same-key"}}, b.token);
  EXPECT_NE(foreign.data()["id"], first.data()["id"]);
  EXPECT_EQ(s.call("GET", base, nullptr, a.token).data()["total"], 2);
}

TEST(Records, SoftDeletedRecordsLeaveListsAndReads) {
  Stand s(add_note_routes);
  Account a = s.account("d@example.cn");
  std::string base = "/api/test/tenants/" + a.personal_tenant + "/notes";
  std::string id = s.call("POST", base, {{"text", "删"}, {"idempotencyKey", "d1"}}, a.token).data()["id"];
  EXPECT_EQ(s.call("DELETE", base + "/" + id, nullptr, a.token).status, 204);
  EXPECT_EQ(s.call("DELETE", base + "/" + id, nullptr, a.token).status, 404);
  EXPECT_EQ(s.call("PATCH", base + "/" + id, {{"text", "x"}, {"version", 2}}, a.token).status, 404);
  EXPECT_EQ(s.call("GET", base, nullptr, a.token).data()["total"], 0);
}

TEST(Paging, SevenHundredThirtyInvitationsInPagesOfAHundred) {
  Stand s;
  Account owner = s.account("firm@example.cn");
  std::string team = s.team(owner, "大所");
  std::string path = "/tenants/" + team + "/invitations";
  for (int i = 0; i < 730; ++i) {
    Reply r = s.iam("POST", path, {{"email", "lawyer" + std::to_string(i) + "@example.cn"}}, owner.token);
    ASSERT_EQ(r.status, 201) << r.body;
  }
  std::vector<std::string> order;
  std::set<std::string> distinct;
  for (int page = 1; page <= 8; ++page) {
    json p = s.iam("GET", path + "?current=" + std::to_string(page) + "&pageSize=100", nullptr, owner.token).data();
    EXPECT_EQ(p["total"], 730);
    EXPECT_EQ(p["records"].size(), page < 8 ? 100u : 30u);
    for (const auto& rec : p["records"]) {
      order.push_back(rec["id"]);
      distinct.insert(rec["id"].get<std::string>());
    }
  }
  EXPECT_EQ(distinct.size(), 730u);
  json ninth = s.iam("GET", path + "?current=9&pageSize=100", nullptr, owner.token).data();
  EXPECT_EQ(ninth["total"], 730);
  EXPECT_TRUE(ninth["records"].empty());
  // The same pages again come in the same order.
  json again = s.iam("GET", path + "?current=4&pageSize=100", nullptr, owner.token).data();
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(again["records"][i]["id"], order[300 + i]);
}

TEST(Paging, BadPageValuesAreValidationFailures) {
  Stand s;
  Account owner = s.account("pager@example.cn");
  std::string path = "/api/iam/tenants/" + owner.personal_tenant + "/members?";
  struct Row {
    const char* query;
    const char* field;
    const char* message;
  };
  const Row rows[] = {
      {"current=0", "current", "Too small: expected at least 1"},
      {"current=abc", "current", "Expected integer"},
      {"current=99999999999999999999", "current", "Expected integer"},
      {"pageSize=0", "pageSize", "Too small: expected at least 1"},
      {"pageSize=101", "pageSize", "Too big: expected at most 100"},
      {"pageSize=-5", "pageSize", "Expected integer"},
  };
  for (const auto& row : rows) {
    Reply r = s.call("GET", path + row.query, nullptr, owner.token);
    EXPECT_EQ(r.status, 400) << row.query;
    EXPECT_EQ(r.data()["field"], row.field) << row.query;
    EXPECT_EQ(r.data()["details"][0]["message"], row.message) << row.query;
  }
}

}  // namespace
}  // namespace vemo::cloud::testing
