// A user's writing preferences with their memory candidates, e-mail choices and feedback: per user and
// tenant, versioned where the web client sends a version, and checked key by key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bad_request.h"
#include "harness.h"
#include "iam/tenants.h"
#include "main/account/preferences.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// Takes a string and not a char, because a Chinese character is several bytes long in UTF-8.
std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Follows one record through two partial saves and a late one. Each save sends the version from
// the reply before it, except the last, which reuses the first version.
TEST(WritingPreferences, StartFromTheDefaultsAndEverySaveMovesTheVersion) {
  Stand s;
  Account a = s.account("w@example.cn");
  json first = main_call(s, a, "GET", "/preferences").data();
  EXPECT_EQ(first["writingStyle"], json({{"tone", "normal"}, {"length", "normal"}, {"notes", ""}}));
  EXPECT_EQ(first["notes"], json::array());
  // Reading twice gives the same version, so only a save may move it.
  EXPECT_EQ(main_call(s, a, "GET", "/preferences").data()["version"], first["version"]);

  // A changed tone keeps the other style keys; identical memory items are both kept.
  Reply tone = main_call(s, a, "PUT", "/preferences",
                         {{"version", first["version"]}, {"writingStyle", {{"tone", "assertive"}}}});
  ASSERT_EQ(tone.status, 200) << tone.body;
  EXPECT_EQ(tone.data()["writingStyle"], json({{"tone", "assertive"}, {"length", "normal"}, {"notes", ""}}));
  EXPECT_EQ(tone.data()["version"], first["version"].get<int64_t>() + 1);

  // Two plain strings in braces make a JSON array, not a key with its value. They are equal on
  // purpose, to show that repeated items are not merged.
  json memory = {"引用法条时附条文原文", "引用法条时附条文原文"};
  Reply items = main_call(s, a, "PUT", "/preferences", {{"version", tone.data()["version"]}, {"notes", memory}});
  ASSERT_EQ(items.status, 200) << items.body;
  EXPECT_EQ(items.data()["notes"], memory);
  // This save did not mention the style, so the tone set before it must survive.
  EXPECT_EQ(items.data()["writingStyle"]["tone"], "assertive");
  // The reply to a save is the full record as the next read returns it, so a client can go on from
  // it without another GET.
  EXPECT_EQ(main_call(s, a, "GET", "/preferences").data(), items.data());

  // The first version again: another device saved in between.
  Reply stale = main_call(s, a, "PUT", "/preferences",
                          {{"version", first["version"]}, {"writingStyle", {{"tone", "restrained"}}}});
  // Two saves have happened since that version was read. The late one is refused as a whole, and
  // the tone chosen in between stays.
  EXPECT_EQ(stale.status, 409) << stale.body;
  EXPECT_EQ(stale.data()["code"], "VERSION_CONFLICT");
  EXPECT_EQ(main_call(s, a, "GET", "/preferences").data()["writingStyle"]["tone"], "assertive");
}

// A row's body gets the version added unless it names one.
class PreferenceValidation : public ::testing::TestWithParam<BadRequest> {};

// A refusal has to name the offending key and leave the record exactly as it was.
TEST_P(PreferenceValidation, RefusesWithTheFieldAndKeepsWhatWasSaved) {
  Stand s;
  Account a = s.account("v@example.cn");
  json before = main_call(s, a, "GET", "/preferences").data();
  json body = GetParam().body;
  // Adds the current version, so a row fails because of its own key and not for want of a version.
  // A null counts as present here, which keeps the row about a missing version intact.
  if (!body.contains("version")) body["version"] = before["version"];
  Reply r = main_call(s, a, "PUT", "/preferences", body);
  EXPECT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  // Compares the whole record, version included, so a refused save that still moved the version
  // would be caught.
  EXPECT_EQ(main_call(s, a, "GET", "/preferences").data(), before);
}

// List errors name the item by its position from zero: in the row with 短 and 201 letters the
// second item is at fault, hence notes.1. The limits are passed by exactly one, 501 and 201.
INSTANTIATE_TEST_SUITE_P(
    Preferences, PreferenceValidation,
    ::testing::Values(
        BadRequest{"unknown tone", {{"writingStyle", {{"tone", "loud"}}}}, "writingStyle.tone"},
        BadRequest{"unknown length", {{"writingStyle", {{"length", "long"}}}}, "writingStyle.length"},
        BadRequest{"style notes of 501", {{"writingStyle", {{"notes", repeated("字", 501)}}}},
                           "writingStyle.notes"},
        BadRequest{"style not an object", {{"writingStyle", "assertive"}}, "writingStyle"},
        BadRequest{"memory item of 201", {{"notes", {"短", std::string(201, 'x')}}}, "notes.1"},
        BadRequest{"blank memory item", {{"notes", {"  "}}}, "notes.0"},
        BadRequest{"memory item not a text", {{"notes", {1}}}, "notes.0"},
        BadRequest{"memory not a list", {{"notes", "引用法条"}}, "notes"},
        BadRequest{"no version", {{"version", nullptr}, {"notes", json::array()}}, "version"}));

// The counterpart of the rows above: exactly 500 and 200 are accepted. The limits count
// characters, since 500 times 字 is 1,500 bytes in UTF-8.
TEST(WritingPreferences, FiveHundredCharacterNotesAndTwoHundredCharacterItemsFit) {
  Stand s;
  Account a = s.account("fit@example.cn");
  std::string notes = repeated("字", 500);
  json v = main_call(s, a, "GET", "/preferences").data()["version"];
  Reply r = main_call(s, a, "PUT", "/preferences",
                      {{"version", v}, {"writingStyle", {{"notes", notes}}}, {"notes", {repeated("条", 200)}}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.data()["writingStyle"]["notes"], notes);
}

// A candidate is settled once. Accepting adds its text to the memory items and rejecting leaves
// them alone, and neither decision can be changed afterwards.
TEST(MemoryCandidates, NoneUntilProposedThenAcceptedIntoTheMemoryOrRejected) {
  Stand s;
  Account a = s.account("c@example.cn");
  Account b = s.account("other@example.cn");
  Reply none = main_call(s, a, "GET", "/preferences/candidates?current=1&pageSize=50&status=pending");
  ASSERT_EQ(none.status, 200) << none.body;
  EXPECT_EQ(none.data()["records"], json::array());

  // Added through the module and not by editing documents, so this test does not depend on how
  // phrases are learnt.
  std::string keep = main::add_candidate(s.ctx(), a.personal_tenant, a.id, "用「原告」代替「起诉人」")["id"];
  std::string drop = main::add_candidate(s.ctx(), a.personal_tenant, a.id, "用「综上」代替「综上所述」")["id"];
  json pending = main_call(s, a, "GET", "/preferences/candidates?status=pending").data();
  // Newest first, although the test does not move the clock between the two.
  EXPECT_EQ(strings_of(pending["records"], "id"), (std::vector<std::string>{drop, keep}));

  // Someone else's candidate is not theirs to settle.
  EXPECT_EQ(main_call(s, b, "POST", "/preferences/candidates/" + keep + "/accept").status, 404);
  // Here the path names the first user's tenant while the token belongs to the other user. The
  // tenant itself is closed to them, so the answer is 403 and not the 404 above.
  EXPECT_EQ(s.call("POST", tenant_path(a.personal_tenant, "/preferences/candidates/" + keep + "/accept"), nullptr,
                   b.token)
                .status,
            403);

  // Read just before accepting, so the check below can show that accepting counts as one save. An
  // editor still open with this version would then get a conflict.
  json version = main_call(s, a, "GET", "/preferences").data()["version"];
  Reply accepted = main_call(s, a, "POST", "/preferences/candidates/" + keep + "/accept");
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(accepted.data()["status"], "accepted");
  json prefs = main_call(s, a, "GET", "/preferences").data();
  EXPECT_EQ(prefs["notes"], json({"用「原告」代替「起诉人」"}));
  EXPECT_EQ(prefs["version"], version.get<int64_t>() + 1);

  EXPECT_EQ(main_call(s, a, "POST", "/preferences/candidates/" + drop + "/reject").data()["status"], "rejected");
  // Tries the opposite decision on each settled candidate, so neither an accepted one can be
  // rejected nor a rejected one accepted.
  for (const auto& [id, verb] : {std::pair{keep, "reject"}, std::pair{drop, "accept"}}) {
    Reply again = main_call(s, a, "POST", "/preferences/candidates/" + id + "/" + verb);
    EXPECT_EQ(again.status, 409) << again.body;
    EXPECT_EQ(again.data()["code"], "CANDIDATE_SETTLED");
  }
  // The late accept must not have slipped the rejected text into the memory items.
  EXPECT_EQ(main_call(s, a, "GET", "/preferences").data()["notes"], prefs["notes"]);
  EXPECT_EQ(main_call(s, a, "GET", "/preferences/candidates?status=pending").data()["records"], json::array());
  EXPECT_EQ(strings_of(main_call(s, a, "GET", "/preferences/candidates?status=accepted").data()["records"], "id"),
            (std::vector<std::string>{keep}));
  // An unknown status is refused and not answered with an empty list, which would look like having
  // no candidates.
  EXPECT_EQ(main_call(s, a, "GET", "/preferences/candidates?status=maybe").status, 400);
}

// Unlike the writing preferences, this record is saved without a version. Both switches are
// required, and only the hour may be left out.
TEST(EmailPreferences, DefaultsThenTheWholeRecordIsStored) {
  Stand s;
  Account a = s.account("mail@example.cn");
  EXPECT_EQ(main_call(s, a, "GET", "/notifications/preferences").data(),
            json({{"emailReminders", false}, {"emailDailyReport", false}, {"dailyReportHour", 8}}));
  // Hour 7 differs from the default 8, so the save without an hour below can tell a kept value
  // from one that was reset.
  json chosen = {{"emailReminders", true}, {"emailDailyReport", false}, {"dailyReportHour", 7}};
  Reply saved = main_call(s, a, "PUT", "/notifications/preferences", chosen);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.data(), chosen);
  // Without an hour the stored one stays.
  Reply second = main_call(s, a, "PUT", "/notifications/preferences",
                           {{"emailReminders", true}, {"emailDailyReport", true}});
  EXPECT_EQ(second.data()["dailyReportHour"], 7);
  EXPECT_EQ(main_call(s, a, "GET", "/notifications/preferences").data(), second.data());

  // A text where a boolean belongs, a missing switch, and hour 24, which lies outside the day.
  for (const json& bad : {json{{"emailReminders", "yes"}, {"emailDailyReport", false}},
                          json{{"emailDailyReport", false}},
                          json{{"emailReminders", true}, {"emailDailyReport", true}, {"dailyReportHour", 24}}}) {
    Reply r = main_call(s, a, "PUT", "/notifications/preferences", bad);
    EXPECT_EQ(r.status, 400) << bad.dump();
    EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  }
  // The stored record is still the one from the second save, so none of the refused bodies was
  // applied in part.
  EXPECT_EQ(main_call(s, a, "GET", "/notifications/preferences").data(), second.data());
}

// Sends one entry with a page reference and one without, then reads both back from the list.
TEST(Feedback, SentThenListedNewestFirstAsNew) {
  Stand s;
  Account a = s.account("fb@example.cn");
  Reply first = main_call(s, a, "POST", "/feedback", {{"category", "bug"}, {"text", "导出卡住"}, {"pageRef", "case-1"}});
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.data()["status"], "new");
  EXPECT_EQ(first.data()["pageRef"], "case-1");
  EXPECT_TRUE(first.data()["triageNote"].is_null());
  // Exactly 2,000 characters are accepted; the next test refuses 2,001.
  Reply second = main_call(s, a, "POST", "/feedback", {{"category", "suggestion"}, {"text", std::string(2000, 'x')}});
  ASSERT_EQ(second.status, 201) << second.body;
  EXPECT_TRUE(second.data()["pageRef"].is_null());

  json listed = main_call(s, a, "GET", "/feedback?current=1&pageSize=50").data();
  EXPECT_EQ(listed["total"], 2);
  EXPECT_EQ(strings_of(listed["records"], "id"),
            (std::vector<std::string>{second.data()["id"], first.data()["id"]}));
  // Index 1 is the first entry sent, since the newest stands at the top.
  EXPECT_EQ(listed["records"][1]["text"], "导出卡住");
  EXPECT_EQ(listed["records"][1]["category"], "bug");
}

// Each row breaks one key and keeps the others valid, so the field named in the refusal is
// unambiguous. Text made of spaces counts as missing.
TEST(Feedback, RefusesEachBadKey) {
  Stand s;
  Account a = s.account("fbv@example.cn");
  struct Row {
    json body;
    std::string field;
  };
  const Row rows[] = {
      {{{"category", "praise"}, {"text", "好"}}, "category"},
      {{{"text", "好"}}, "category"},
      {{{"category", "other"}, {"text", "   "}}, "text"},
      {{{"category", "other"}, {"text", std::string(2001, 'x')}}, "text"},
      {{{"category", "other"}, {"text", "好"}, {"pageRef", std::string(101, 'p')}}, "pageRef"},
  };
  for (const auto& row : rows) {
    Reply r = main_call(s, a, "POST", "/feedback", row.body);
    EXPECT_EQ(r.status, 400) << row.body.dump();
    EXPECT_EQ(r.data()["field"], row.field) << r.body;
  }
  // None of the refused entries was stored.
  EXPECT_EQ(main_call(s, a, "GET", "/feedback").data()["total"], 0);
}

// One read route, run against the same set of accounts and records as the others.
struct OwnRoute {
  const char* method;
  const char* path;
  json body;
};
void PrintTo(const OwnRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class PerUserAndTenant : public ::testing::TestWithParam<OwnRoute> {};

// A colleague in the same team sees only their own; a stranger is refused; the owner's other tenant is apart.
TEST_P(PerUserAndTenant, EachUserSeesOnlyTheirOwn) {
  // Four records are stored for the owner in the team, but each run reads one route. The colleague
  // is a member of that team and the stranger is not.
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account colleague = s.account("colleague@example.cn");
  Account stranger = s.account("stranger@example.cn");
  std::string team = s.team(owner, "律所");
  iam::add_member(s.ctx(), team, colleague.id, "member");
  // Takes the tenant separately from the account, so the same person can be sent to the team and
  // to their personal tenant.
  auto call = [&](const Account& who, const std::string& tenant, const char* method, const std::string& path,
                  const json& body = nullptr) { return s.call(method, tenant_path(tenant, path), body, who.token); };

  // The texts stored from here on all contain 保密, so one search can reveal a leak on the routes
  // that return text.
  json v = call(owner, team, "GET", "/preferences").data()["version"];
  ASSERT_EQ(call(owner, team, "PUT", "/preferences", {{"version", v}, {"notes", {"保密条目"}}}).status, 200);
  // These preferences hold no text to search for, so both switches are set to true, against a
  // default of false, and serve as the mark.
  ASSERT_EQ(call(owner, team, "PUT", "/notifications/preferences",
                 {{"emailReminders", true}, {"emailDailyReport", true}, {"dailyReportHour", 6}})
                .status,
            200);
  ASSERT_EQ(call(owner, team, "POST", "/feedback", {{"category", "other"}, {"text", "保密反馈"}}).status, 201);
  // Goes in through the module, under the team and the owner, because no request here creates a
  // candidate.
  main::add_candidate(s.ctx(), team, owner.id, "保密候选");

  const OwnRoute& route = GetParam();
  Reply theirs = call(colleague, team, route.method, route.path, route.body);
  // The colleague gets an ordinary answer and no refusal: membership opens the route, and the
  // contents are their own.
  EXPECT_EQ(theirs.status, 200) << theirs.body;
  EXPECT_EQ(theirs.body.find("保密"), std::string::npos) << theirs.body;
  // Catches the owner's e-mail switches. It relies on none of the four routes returning true for a
  // user who has stored nothing.
  EXPECT_EQ(theirs.body.find("true"), std::string::npos) << theirs.body;
  Reply elsewhere = call(owner, owner.personal_tenant, route.method, route.path, route.body);
  // The same person in another tenant: what was written in the team must not follow them there.
  EXPECT_EQ(elsewhere.body.find("保密"), std::string::npos) << elsewhere.body;
  Reply foreign = call(stranger, team, route.method, route.path, route.body);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  // Without a token the caller is unknown and gets 401, while a known user outside the team gets
  // 403.
  EXPECT_EQ(s.call(route.method, tenant_path(team, route.path), route.body).status, 401);
}

// A further per-user read route can be added as a row here, provided the owner's data for it is
// stored above with a mark that the searches can find.
INSTANTIATE_TEST_SUITE_P(Preferences, PerUserAndTenant,
                         ::testing::Values(OwnRoute{"GET", "/preferences", nullptr},
                                           OwnRoute{"GET", "/preferences/candidates?status=pending", nullptr},
                                           OwnRoute{"GET", "/notifications/preferences", nullptr},
                                           OwnRoute{"GET", "/feedback", nullptr}));

}  // namespace
}  // namespace vemo::cloud::testing
