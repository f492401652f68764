// Identity and tenants over HTTP: sign-in, registration, codes, passwords, tokens, members, invitations.

#include <gtest/gtest.h>

#include <map>

#include "core/auth.h"
#include "core/schema.h"
#include "harness.h"
#include "iam/demo.h"
#include "iam/schema.h"
#include "iam/users.h"
#include "services.h"

namespace vemo::cloud::testing {
namespace {

void expect_error(const Reply& r, int status, const std::string& code, const std::string& message = {}) {
  EXPECT_EQ(r.status, status) << r.body;
  json d = r.data();
  ASSERT_TRUE(d.is_object()) << r.body;
  EXPECT_EQ(d.value("code", ""), code) << r.body;
  if (!message.empty()) {
    EXPECT_EQ(d.value("message", ""), message) << r.body;
  }
}

std::string request_code(Stand& s, const std::string& email, const std::string& purpose) {
  Reply r = s.iam("POST", "/email-verifications", {{"email", email}, {"purpose", purpose}});
  EXPECT_EQ(r.status, 200) << r.body;
  return r.data().value("verificationId", "");
}

// The code the outbox holds for `verification_id`.
std::string code_from_outbox(Stand& s, const std::string& verification_id) {
  for (const auto& line : s.outbox()) {
    if (line.value("verificationId", "") == verification_id) return line["code"].get<std::string>();
  }
  ADD_FAILURE() << "no outbox line for " << verification_id;
  return {};
}

TEST(Iam, SignInThenMeThenTenants) {
  Stand s;
  Account a = s.account("lawyer@example.cn");
  Reply me = s.iam("GET", "/users/me", nullptr, a.token);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.data()["email"], "lawyer@example.cn");
  EXPECT_EQ(me.data()["personalTenantId"], a.personal_tenant);
  for (const char* key : {"name", "firm", "licenseNo", "phone", "title"}) EXPECT_TRUE(me.data()["profile"].contains(key));

  std::string team = s.team(a, "金杜律师事务所");
  Reply tenants = s.iam("GET", "/users/me/tenants", nullptr, a.token);
  ASSERT_EQ(tenants.status, 200);
  json list = tenants.data();
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], a.personal_tenant);
  EXPECT_EQ(list[0]["type"], "personal");
  EXPECT_EQ(list[1]["id"], team);
  EXPECT_EQ(list[1]["type"], "team");
  EXPECT_EQ(list[1]["name"], "金杜律师事务所");

  // Signing out ends exactly that token.
  EXPECT_EQ(s.iam("DELETE", "/sessions/current", nullptr, a.token).status, 204);
  expect_error(s.iam("GET", "/users/me", nullptr, a.token), 401, "UNAUTHORIZED", "登录已过期，请重新登录");
}

struct ErrorRow {
  const char* name;
  std::function<Reply(Stand&, const Account& owner, const Account& member)> act;
  int status;
  const char* code;
  const char* message;
};
// Shown by ctest as the row name instead of a dump of its bytes.
void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }

class ErrorTable : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(ErrorTable, AnswersStatusCodeAndMessage) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account member = s.account("member@example.cn");
  expect_error(GetParam().act(s, owner, member), GetParam().status, GetParam().code, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Iam, ErrorTable,
    ::testing::Values(
        ErrorRow{"WrongPassword",
                 [](Stand& s, const Account& o, const Account&) {
                   return s.iam("POST", "/sessions", {{"email", o.email}, {"method", "password"}, {"password", "nope-nope"}});
                 },
                 400, "INVALID_CREDENTIALS", "邮箱或密码错误"},
        ErrorRow{"UnknownEmail",
                 [](Stand& s, const Account&, const Account&) {
                   return s.iam("POST", "/sessions",
                                 {{"email", "nobody@example.cn"}, {"method", "password"}, {"password", "password-123"}});
                 },
                 400, "INVALID_CREDENTIALS", "邮箱或密码错误"},
        ErrorRow{"BadCode",
                 [](Stand& s, const Account&, const Account&) {
                   std::string id = request_code(s, "new@example.cn", "registration");
                   std::string code = code_from_outbox(s, id);
                   std::string wrong = code == "000000" ? "000001" : "000000";
                   return s.iam("POST", "/users",
                                {{"email", "new@example.cn"}, {"verificationId", id}, {"code", wrong}, {"password", "long-enough"}});
                 },
                 400, "VERIFICATION_FAILED", "验证码错误或已过期"},
        ErrorRow{"EmailTakenAtCode",
                 [](Stand& s, const Account& o, const Account&) {
                   return s.iam("POST", "/email-verifications", {{"email", o.email}, {"purpose", "registration"}});
                 },
                 409, "EMAIL_TAKEN", "该邮箱已注册"},
        ErrorRow{"EmailTakenAtRegistration",
                 [](Stand& s, const Account& o, const Account&) {
                   std::string id = request_code(s, "Late@Example.cn", "registration");
                   std::string code = code_from_outbox(s, id);
                   (void)o;
                   // Someone else takes the address (in another letter case) between code and registration.
                   s.account("late@example.cn");
                   return s.iam("POST", "/users",
                                {{"email", "Late@Example.cn"}, {"verificationId", id}, {"code", code}, {"password", "long-enough"}});
                 },
                 409, "EMAIL_TAKEN", "该邮箱已注册"},
        ErrorRow{"NotAMember",
                 [](Stand& s, const Account& o, const Account& m) {
                   return s.iam("GET", "/tenants/" + o.personal_tenant, nullptr, m.token);
                 },
                 403, "FORBIDDEN", "没有权限执行此操作"},
        ErrorRow{"RoleTooLow",
                 [](Stand& s, const Account& o, const Account& m) {
                   std::string team = s.team(o, "团队");
                   s.server().run_on_main([&] {
                     s.ctx().db.conn().run("INSERT INTO memberships(tenant_id, user_id, role, created_at) VALUES (?, ?, 'member', 0)",
                                           team, m.id);
                   });
                   return s.iam("POST", "/tenants/" + team + "/invitations", {{"email", "x@example.cn"}}, m.token);
                 },
                 403, "FORBIDDEN", "没有权限执行此操作"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Iam, RegistrationWithTheCodeFromTheOutbox) {
  Stand s;
  std::string id = request_code(s, " reg@example.cn ", "registration");
  auto lines = s.outbox();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["to"], "reg@example.cn");
  EXPECT_EQ(lines[0]["purpose"], "registration");
  EXPECT_EQ(lines[0]["verificationId"], id);
  std::string code = lines[0]["code"];
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);

  Reply reg = s.iam("POST", "/users",
                    {{"email", "reg@example.cn"}, {"verificationId", id}, {"code", " " + code + " "}, {"password", "long-enough"}});
  ASSERT_EQ(reg.status, 201) << reg.body;
  std::string token = s.sign_in("reg@example.cn", "long-enough");
  json me = s.iam("GET", "/users/me", nullptr, token).data();
  json tenants = s.iam("GET", "/users/me/tenants", nullptr, token).data();
  ASSERT_EQ(tenants.size(), 1u);
  EXPECT_EQ(tenants[0]["type"], "personal");
  EXPECT_EQ(tenants[0]["id"], me["personalTenantId"]);
}

// What happens to a registration code before the right one is sent.
struct CodeRow {
  const char* name;
  std::function<void(Stand&, const std::string& id, const std::string& code)> before;
  bool accepted;
};
// Shown by ctest as the row name instead of a dump of its bytes.
void PrintTo(const CodeRow& row, std::ostream* os) { *os << row.name; }

class CodeRules : public ::testing::TestWithParam<CodeRow> {};

TEST_P(CodeRules, RightCodeIsAcceptedOnlyWhenStillValid) {
  Stand s;
  std::string id = request_code(s, "code@example.cn", "registration");
  std::string code = code_from_outbox(s, id);
  GetParam().before(s, id, code);
  Reply r = s.iam("POST", "/users",
                  {{"email", "code@example.cn"}, {"verificationId", id}, {"code", code}, {"password", "long-enough"}});
  if (GetParam().accepted) {
    EXPECT_EQ(r.status, 201) << r.body;
  } else {
    expect_error(r, 400, "VERIFICATION_FAILED", "验证码错误或已过期");
  }
}

void wrong_tries(Stand& s, const std::string& id, const std::string& code, int n) {
  std::string wrong = code == "123456" ? "654321" : "123456";
  for (int i = 0; i < n; ++i) {
    Reply r = s.iam("POST", "/users",
                    {{"email", "code@example.cn"}, {"verificationId", id}, {"code", wrong}, {"password", "long-enough"}});
    ASSERT_EQ(r.status, 400);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Iam, CodeRules,
    ::testing::Values(
        CodeRow{"Fresh", [](Stand&, const std::string&, const std::string&) {}, true},
        CodeRow{"AfterFourWrongTries", [](Stand& s, const std::string& id, const std::string& c) { wrong_tries(s, id, c, 4); },
                true},
        CodeRow{"AfterFiveWrongTries", [](Stand& s, const std::string& id, const std::string& c) { wrong_tries(s, id, c, 5); },
                false},
        CodeRow{"JustBeforeTenMinutes",
                [](Stand& s, const std::string&, const std::string&) { s.ctx().clock.advance_ms(10 * 60 * 1000 - 2000); }, true},
        CodeRow{"AfterTenMinutes",
                [](Stand& s, const std::string&, const std::string&) { s.ctx().clock.advance_ms(10 * 60 * 1000 + 1); }, false},
        CodeRow{"AlreadyUsed",
                [](Stand& s, const std::string& id, const std::string& c) {
                  Reply first = s.iam("POST", "/users",
                                      {{"email", "code@example.cn"}, {"verificationId", id}, {"code", c}, {"password", "long-enough"}});
                  ASSERT_EQ(first.status, 201);
                  // A new account would be refused as taken; free the address to see the code itself refused.
                  s.server().run_on_main([&] {
                    auto& db = s.ctx().db.conn();
                    db.run("UPDATE users SET email = 'moved@example.cn' WHERE email = 'code@example.cn'");
                  });
                },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Iam, CodeOfAnotherPurposeOrAddressIsRefused) {
  Stand s;
  Account a = s.account("pw@example.cn");
  std::string reset_id = request_code(s, a.email, "password");
  std::string reset_code = code_from_outbox(s, reset_id);
  // A password code cannot register another address …
  expect_error(s.iam("POST", "/users", {{"email", "other@example.cn"}, {"verificationId", reset_id}, {"code", reset_code},
                                        {"password", "long-enough"}}),
               400, "VERIFICATION_FAILED");
  // … and a registration code cannot reset a password.
  std::string reg_id = request_code(s, "fresh@example.cn", "registration");
  expect_error(s.iam("POST", "/users/password-resets", {{"email", "fresh@example.cn"}, {"verificationId", reg_id},
                                                        {"code", code_from_outbox(s, reg_id)}, {"password", "long-enough"}}),
               400, "VERIFICATION_FAILED");
  // An unknown address gets an id but no mail, and no reset.
  std::size_t before = s.outbox().size();
  std::string ghost = request_code(s, "ghost@example.cn", "password");
  EXPECT_FALSE(ghost.empty());
  EXPECT_EQ(s.outbox().size(), before);
}

TEST(Iam, ResetEndsEverySessionAndSetPasswordAllButTheCallers) {
  Stand s;
  Account a = s.account("two@example.cn");
  std::string second = s.sign_in(a.email, a.password);

  std::string id = request_code(s, a.email, "password");
  Reply set = s.iam("PUT", "/users/me/password", {{"verificationId", id}, {"code", code_from_outbox(s, id)}, {"password", "changed-once"}},
                    a.token);
  ASSERT_EQ(set.status, 204) << set.body;
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, a.token).status, 200);
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, second).status, 401);

  std::string third = s.sign_in(a.email, "changed-once");
  id = request_code(s, a.email, "password");
  Reply reset = s.iam("POST", "/users/password-resets",
                      {{"email", a.email}, {"verificationId", id}, {"code", code_from_outbox(s, id)}, {"password", "changed-twice"}});
  ASSERT_EQ(reset.status, 204) << reset.body;
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, a.token).status, 401);
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, third).status, 401);
  expect_error(s.iam("POST", "/sessions", {{"email", a.email}, {"method", "password"}, {"password", "changed-once"}}), 400,
               "INVALID_CREDENTIALS");
  EXPECT_FALSE(s.sign_in(a.email, "changed-twice").empty());
}

TEST(Iam, UnauthorizedOnlyForTokensForbiddenForTenants) {
  Stand s;
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  struct Row {
    const char* what;
    std::string token;
    std::string path;
    int status;
  };
  std::vector<Row> rows = {
      {"no token", "", "/users/me", 401},
      {"made-up token", "not-a-token", "/users/me", 401},
      {"own tenant", a.token, "/tenants/" + a.personal_tenant, 200},
      {"foreign tenant", a.token, "/tenants/" + b.personal_tenant, 403},
      {"unknown tenant", a.token, "/tenants/00000000-0000-4000-8000-000000000000", 403},
      {"foreign tenant access", a.token, "/access/tenants/" + b.personal_tenant, 403},
  };
  for (const auto& row : rows) EXPECT_EQ(s.iam("GET", row.path, nullptr, row.token).status, row.status) << row.what;
  s.ctx().clock.advance_ms(3600 * 1000 + 1);  // past the test token lifetime
  expect_error(s.iam("GET", "/users/me", nullptr, a.token), 401, "UNAUTHORIZED");
  expect_error(s.iam("GET", "/tenants/" + a.personal_tenant, nullptr, a.token), 401, "UNAUTHORIZED");
}

TEST(Iam, ValidationDetailsNameEachKey) {
  Stand s;
  Reply two = s.iam("POST", "/users", {{"email", "not-an-address"}, {"verificationId", "x"}, {"code", "1"}, {"password", "short"}});
  expect_error(two, 400, "VALIDATION_FAILED", "请求参数有误");
  json d = two.data();
  EXPECT_FALSE(d.contains("field"));  // two keys at fault
  EXPECT_EQ(d["details"], json::parse(R"([{"field":"email","message":"Invalid email"},
                                          {"field":"password","message":"Too small: expected at least 8 characters"}])"));

  Reply one = s.iam("POST", "/email-verifications", {{"purpose", "registration"}});
  expect_error(one, 400, "VALIDATION_FAILED");
  EXPECT_EQ(one.data()["field"], "email");
  EXPECT_EQ(one.data()["details"], json::parse(R"([{"field":"email","message":"Required"}])"));
}

TEST(Iam, ProfileKeepsBlankKeysAndLimitsLength) {
  Stand s;
  Account a = s.account("p@example.cn");
  Reply set = s.iam("PUT", "/users/me/profile", {{"name", " 张三 "}, {"firm", "某某律师事务所"}}, a.token);
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(set.data()["profile"]["name"], "张三");
  s.iam("PUT", "/users/me/profile", {{"title", "合伙人"}}, a.token);
  json me = s.iam("GET", "/users/me", nullptr, a.token).data();
  EXPECT_EQ(me["profile"]["firm"], "某某律师事务所");
  EXPECT_EQ(me["profile"]["title"], "合伙人");

  std::string long_name;
  for (int i = 0; i < 101; ++i) long_name += "名";
  Reply too_long = s.iam("PUT", "/users/me/profile", {{"name", long_name}}, a.token);
  expect_error(too_long, 400, "VALIDATION_FAILED");
  EXPECT_EQ(too_long.data()["details"][0]["message"], "Too big: expected at most 100 characters");
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, a.token).data()["profile"]["name"], "张三");
}

TEST(Iam, InvitationIsAcceptedOnceByTheInvitedAddress) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account invitee = s.account("invitee@example.cn");
  Account stranger = s.account("stranger@example.cn");
  std::string team = s.team(owner, "团队");

  Reply sent = s.iam("POST", "/tenants/" + team + "/invitations", {{"email", invitee.email}}, owner.token);
  ASSERT_EQ(sent.status, 201) << sent.body;
  EXPECT_EQ(sent.data()["status"], "pending");
  std::string token = s.outbox().back()["token"];
  EXPECT_EQ(s.outbox().back()["purpose"], "invitation");

  expect_error(s.iam("POST", "/users/me/memberships", {{"token", token}}, stranger.token), 403, "INVITATION_EMAIL_MISMATCH");
  Reply joined = s.iam("POST", "/users/me/memberships", {{"token", " " + token + " "}}, invitee.token);
  ASSERT_EQ(joined.status, 200) << joined.body;
  EXPECT_EQ(joined.data()["role"], "member");
  expect_error(s.iam("POST", "/users/me/memberships", {{"token", token}}, invitee.token), 400, "INVITATION_INVALID");

  json members = s.iam("GET", "/tenants/" + team + "/members?current=1&pageSize=100", nullptr, owner.token).data();
  EXPECT_EQ(members["total"], 2);
  EXPECT_EQ(members["records"][1]["email"], invitee.email);
  EXPECT_EQ(members["records"][1]["role"], "member");
  json listed = s.iam("GET", "/tenants/" + team + "/invitations", nullptr, owner.token).data();
  EXPECT_EQ(listed["records"][0]["status"], "accepted");

  // A revoked invitation no longer admits anyone.
  s.iam("POST", "/tenants/" + team + "/invitations", {{"email", stranger.email}}, owner.token);
  std::string second = s.outbox().back()["token"];
  std::string second_id = s.iam("GET", "/tenants/" + team + "/invitations", nullptr, owner.token).data()["records"][0]["id"];
  EXPECT_EQ(s.iam("DELETE", "/tenants/" + team + "/invitations/" + second_id, nullptr, owner.token).status, 204);
  expect_error(s.iam("POST", "/users/me/memberships", {{"token", second}}, stranger.token), 400, "INVITATION_INVALID");
  // A personal space takes no invitations.
  expect_error(s.iam("POST", "/tenants/" + owner.personal_tenant + "/invitations", {{"email", "x@example.cn"}}, owner.token), 400,
               "PERSONAL_TENANT");
}

TEST(Iam, RolesFollowTheOwnerAdminMemberOrder) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account admin = s.account("admin@example.cn");
  Account member = s.account("member@example.cn");
  std::string team = s.team(owner, "团队");
  s.server().run_on_main([&] {
    auto& db = s.ctx().db.conn();
    db.run("INSERT INTO memberships(tenant_id, user_id, role, created_at) VALUES (?, ?, 'admin', 1), (?, ?, 'member', 2)", team,
           admin.id, team, member.id);
  });
  auto role_of = [&](const Account& who, const std::string& role, const Account& by) {
    return s.iam("PUT", "/tenants/" + team + "/members/" + who.id + "/role", {{"role", role}}, by.token).status;
  };
  EXPECT_EQ(role_of(owner, "member", admin), 403);   // nobody demotes the owner
  EXPECT_EQ(role_of(member, "owner", admin), 403);   // only the owner hands over ownership
  EXPECT_EQ(role_of(admin, "member", member), 403);  // members manage nobody
  EXPECT_EQ(s.iam("DELETE", "/tenants/" + team + "/members/" + owner.id, nullptr, admin.token).status, 403);
  EXPECT_EQ(s.iam("GET", "/access/tenants/" + team, nullptr, member.token).data()["role"], "member");

  EXPECT_EQ(role_of(member, "admin", admin), 204);
  EXPECT_EQ(role_of(admin, "owner", owner), 204);  // ownership moves; the old owner becomes admin
  EXPECT_EQ(s.iam("GET", "/access/tenants/" + team, nullptr, admin.token).data()["role"], "owner");
  EXPECT_EQ(s.iam("GET", "/access/tenants/" + team, nullptr, owner.token).data()["role"], "admin");
  EXPECT_EQ(s.iam("DELETE", "/tenants/" + team + "/members/" + member.id, nullptr, owner.token).status, 204);
  EXPECT_EQ(s.iam("GET", "/tenants/" + team, nullptr, member.token).status, 403);

  Reply renamed = s.iam("PATCH", "/tenants/" + team, {{"name", " 新名字 "}}, owner.token);
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(renamed.data()["name"], "新名字");
}

// The personal tenant reads as its owner: the switcher shows "{name}（个人空间）".
struct PersonalNameRow {
  const char* name;
  const char* email;
  std::vector<std::pair<const char*, const char*>> edits;  // profile keys set one after another
  const char* tenant_name;
};
void PrintTo(const PersonalNameRow& row, std::ostream* os) { *os << row.name; }

class PersonalTenantName : public ::testing::TestWithParam<PersonalNameRow> {};

TEST_P(PersonalTenantName, FollowsTheNameOrTheAddress) {
  Stand s;
  Account a = s.account(GetParam().email);
  for (const auto& [key, value] : GetParam().edits) {
    ASSERT_EQ(s.iam("PUT", "/users/me/profile", {{key, value}}, a.token).status, 200);
  }
  const std::string expected = GetParam().tenant_name;
  json tenants = s.iam("GET", "/users/me/tenants", nullptr, a.token).data();
  ASSERT_EQ(tenants.size(), 1u) << tenants;
  EXPECT_EQ(tenants[0]["name"], expected);
  EXPECT_EQ(s.iam("GET", "/tenants/" + a.personal_tenant, nullptr, a.token).data()["name"], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Iam, PersonalTenantName,
    ::testing::Values(PersonalNameRow{"NoNameYet", "zhang.san@example.cn", {}, "zhang.san"},
                      PersonalNameRow{"Named", "zs@example.cn", {{"name", " 张三 "}}, "张三"},
                      PersonalNameRow{"Renamed", "zs@example.cn", {{"name", "张三"}, {"name", "张三丰"}}, "张三丰"},
                      PersonalNameRow{"FirmAloneChangesNothing", "ls@example.cn", {{"firm", "某所"}}, "ls"},
                      PersonalNameRow{"NameClearedAgain", "ww@example.cn", {{"name", "王五"}, {"name", "  "}}, "ww"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Iam, PersonalTenantsOfOlderDataTakeTheirOwnersName) {
  TempDir dir;
  Database db(dir.path() / "cloud.db");
  const LayerSchema layers[] = {iam::schema()};
  migrate(db.conn(), layers);
  Db& c = db.conn();
  const std::pair<const char*, const char*> users[] = {{"named@example.cn", R"({"name":"李四"})"},
                                                       {"plain@example.cn", "{}"}};
  for (const auto& [email, profile] : users) {
    std::string id = new_uuid();
    c.run("INSERT INTO tenants(id, name, type, created_at, updated_at) VALUES (?, '个人空间', 'personal', 0, 0)", id);
    c.run("INSERT INTO users(id, email, password_hash, personal_tenant_id, profile, created_at, updated_at) "
          "VALUES (?, ?, 'x', ?, ?, 0, 0)",
          new_uuid(), email, id, profile);
  }
  c.run("INSERT INTO tenants(id, name, type, created_at, updated_at) VALUES ('team', '个人空间', 'team', 0, 0)");
  // A database of the time when one list of steps kept the whole schema, at its second step.
  c.exec("DELETE FROM schema_versions");
  c.exec("PRAGMA user_version = 1");
  migrate(c, layers);
  auto names = c.query("SELECT name FROM tenants ORDER BY rowid");
  std::vector<std::string> got;
  while (names.step()) got.push_back(names.text(0));
  EXPECT_EQ(got, (std::vector<std::string>{"李四", "plain", "个人空间"}));
}

// A database of the single list of steps at its last one is taken over as it stands: no step runs again (the
// first ones would fail on tables that exist) and every layer ends at its last step, as a fresh one does.
TEST(Schema, DatabasesOfTheSingleListAreTakenOverWithoutRerunningASteps) {
  TempDir dir;
  Database db(dir.path() / "cloud.db");
  Db& c = db.conn();
  const ServiceTable services = compose_services();
  migrate(c, services.schemas);
  auto versions = [&] {
    std::map<std::string, int64_t> out;
    auto st = c.query("SELECT layer, version FROM schema_versions");
    while (st.step()) out[st.text(0)] = st.integer(1);
    return out;
  };
  const auto fresh = versions();
  for (const LayerSchema& layer : services.schemas) {
    EXPECT_EQ(fresh.at(layer.layer), static_cast<int64_t>(layer.steps.size())) << layer.layer;
  }
  c.run("INSERT INTO tasks(id, tenant_id, status, data, created_at, updated_at) VALUES ('t', 'x', 'open', '{}', 0, 0)");
  c.exec("DELETE FROM schema_versions");
  c.exec("PRAGMA user_version = 5");
  ASSERT_NO_THROW(migrate(c, services.schemas));
  EXPECT_EQ(versions(), fresh);
  auto kept = c.query("SELECT count(*) FROM tasks");
  kept.step();
  EXPECT_EQ(kept.integer(0), 1);
}

// SQLite compares a text only up to a NUL, so an address with one could sign in as another.
struct ControlRow {
  const char* name;
  std::function<Reply(Stand&, const Account&, const std::string& text)> send;
  const char* field;
  bool address;  // the text is put into an e-mail address
};
void PrintTo(const ControlRow& row, std::ostream* os) { *os << row.name; }

class ControlCharacters : public ::testing::TestWithParam<ControlRow> {};

TEST_P(ControlCharacters, AreRefusedInNamesAndAddresses) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  s.team(owner, "团队");  // the second of the owner's tenants
  for (const std::string& bad : {std::string("x\0y", 3), std::string("x\x01y"), std::string("x\x1fy"),
                                std::string("x\x7fy"), std::string("x\xc2\x80y"), std::string("x\xc2\x9fy")}) {
    std::string text = GetParam().address ? bad + "@example.cn" : bad;
    Reply r = GetParam().send(s, owner, text);
    expect_error(r, 400, "VALIDATION_FAILED", "请求参数有误");
    EXPECT_EQ(r.data().value("field", ""), GetParam().field) << r.body;
  }
  // A character just past the C1 block (U+00A0) is an ordinary one.
  std::string fine = GetParam().address ? "x\xc2\xa0y@example.cn" : "x\xc2\xa0y";
  EXPECT_NE(GetParam().send(s, owner, fine).data().value("code", ""), "VALIDATION_FAILED");
}

INSTANTIATE_TEST_SUITE_P(
    Iam, ControlCharacters,
    ::testing::Values(
        ControlRow{"SignIn",
                   [](Stand& s, const Account&, const std::string& t) {
                     return s.iam("POST", "/sessions", {{"email", t}, {"method", "password"}, {"password", "password-123"}});
                   },
                   "email", true},
        ControlRow{"Code",
                   [](Stand& s, const Account&, const std::string& t) {
                     return s.iam("POST", "/email-verifications", {{"email", t}, {"purpose", "registration"}});
                   },
                   "email", true},
        ControlRow{"Registration",
                   [](Stand& s, const Account&, const std::string& t) {
                     return s.iam("POST", "/users",
                                  {{"email", t}, {"verificationId", "x"}, {"code", "1"}, {"password", "long-enough"}});
                   },
                   "email", true},
        ControlRow{"Reset",
                   [](Stand& s, const Account&, const std::string& t) {
                     return s.iam("POST", "/users/password-resets",
                                  {{"email", t}, {"verificationId", "x"}, {"code", "1"}, {"password", "long-enough"}});
                   },
                   "email", true},
        ControlRow{"Invitation",
                   [](Stand& s, const Account& o, const std::string& t) {
                     std::string team = s.iam("GET", "/users/me/tenants", nullptr, o.token).data()[1]["id"];
                     return s.iam("POST", "/tenants/" + team + "/invitations", {{"email", t}}, o.token);
                   },
                   "email", true},
        ControlRow{"ProfileName",
                   [](Stand& s, const Account& o, const std::string& t) {
                     return s.iam("PUT", "/users/me/profile", {{"name", t}}, o.token);
                   },
                   "name", false},
        ControlRow{"NewTeam",
                   [](Stand& s, const Account& o, const std::string& t) {
                     return s.iam("POST", "/tenants", {{"name", t}}, o.token);
                   },
                   "name", false},
        ControlRow{"TeamRename",
                   [](Stand& s, const Account& o, const std::string& t) {
                     std::string team = s.iam("GET", "/users/me/tenants", nullptr, o.token).data()[1]["id"];
                     return s.iam("PATCH", "/tenants/" + team, {{"name", t}}, o.token);
                   },
                   "name", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Iam, AnAddressWithANulNeverSignsInAsAnother) {
  Stand s;
  const std::string hash = auth::hash_password("password-123");
  s.server().run_on_main([&] { iam::create_user(s.ctx(), std::string("x\0z@x.test", 10), hash); });
  Reply r = s.iam("POST", "/sessions",
                  {{"email", std::string("x\0y@x.test", 10)}, {"method", "password"}, {"password", "password-123"}});
  expect_error(r, 400, "VALIDATION_FAILED");
  EXPECT_FALSE(r.data().contains("token"));
}

TEST(Iam, DemoPasswordIsMadeOncePerFolderAndAlwaysSignsIn) {
  Stand s;
  std::string first;
  s.server().run_on_main([&] { first = iam::seed_demo(s.ctx()); });
  std::string token = s.sign_in(iam::kDemoEmail, first);

  std::string again;
  s.server().run_on_main([&] { again = iam::seed_demo(s.ctx()); });
  EXPECT_EQ(again, first);
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, token).status, 200);  // an unchanged password keeps sessions

  // Changed meanwhile (in the app): the next start makes the printed password work again.
  s.server().run_on_main([&] {
    auto demo = iam::find_user_by_email(s.ctx(), iam::kDemoEmail);
    iam::set_password_hash(s.ctx(), demo->id, "not-a-hash");
    again = iam::seed_demo(s.ctx());
  });
  EXPECT_EQ(again, first);
  s.sign_in(iam::kDemoEmail, first);
}

}  // namespace
}  // namespace vemo::cloud::testing
