// Confirming an intake recording's review into a new case or an existing one, its refusals, and the
// re-extraction for another case type and role.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness.h"
#include "main_calls.h"
#include "recording_calls.h"

namespace vemo::cloud::testing {
namespace {

// Runs the confirm and re-extract calls for an intake recording against a test server and reads
// the results back through the API. ready uploads the interview and waits for its review, body_of
// turns that review into a request, and confirm posts it. The tests then list matters, parties,
// events, tasks, materials and notes to see what was written, or that a refusal created no case.
// Requests carry the recording's version, and an outdated one is answered with a conflict, so a
// test must take the version from the latest answer it means to build on.
class ConfirmTest : public ::testing::Test {
 protected:
  ConfirmTest() : stand_({}, 3600, with_recordings), owner_(stand_.account("confirm@vemo.test")) {
    // A fixed clock keeps date checks independent of the day the tests run; the follow-up date in
    // body_of, 2026-12-25, lies seven days ahead of it.
    set_now(stand_, "2026-12-18T02:00:00Z");
  }

  json ready(const json& matter_id = nullptr) {
    // GoogleTest builds a new fixture for each test, so the cached bytes save work only when one
    // test calls ready more than once.
    if (interview_.empty()) interview_ = interview_mp4(media_.path());
    json r = ready_interview(stand_, owner_, interview_, matter_id);
    // The wait ends on any status other than "processing", so a failed recording also gets here.
    // ASSERT cannot be used, because it returns no value and this function returns json.
    EXPECT_EQ(r["status"], "ready") << r.dump();
    return r;
  }

  // The body the review page sends when the lawyer changes nothing.
  static json body_of(const json& r, bool new_case) {
    const json& brief = r["review"]["brief"];
    // The lawyer leaves out what still lacks a date (an undated due date, here).
    json ready = json::array();
    // Dropping candidates renumbers the rest, so paths such as "candidates.1" in the refusals
    // count within this filtered array, not within the review.
    for (const json& c : r["review"]["candidates"]) {
      if (c["issues"].empty()) ready.push_back(c);
    }
    // The brief must hold at least one follow-up, as the first one's title is reused here with a
    // date of its own.
    json body = {{"parties", brief["parties"]},
                 {"candidates", ready},
                 {"confirmations", json::array()},
                 {"followUps", json::array({{{"title", brief["followUps"][0]["title"]}, {"dueAt", "2026-12-25"}}})},
                 {"briefText", "【来意】要回借款"},
                 {"version", r["version"]}};
    // Only a new case needs this object. A supplement leaves it out because its recording was
    // created with a matterId.
    if (new_case) {
      body["matter"] = {{"title", brief["matter"]["title"]}, {"caseType", "civil"}, {"role", "plaintiff"},
                        {"causeCode", brief["matter"]["causeCode"]}, {"court", nullptr}, {"caseNo", nullptr},
                        {"smallClaims", false}, {"foreignRelated", false}};
    }
    return body;
  }

  // Only the id is taken from r. The version is whatever the body holds, which lets a test send an
  // old or a refreshed one.
  Reply confirm(const json& r, const json& body) {
    return main_call(stand_, owner_, "POST", recording_path(r["id"], "/confirm"), body);
  }

  json list(const std::string& path) { return main_call(stand_, owner_, "GET", path).data(); }

  // Members are built in declaration order, and owner_ is an account made on stand_, so stand_ has
  // to come first.
  Stand stand_;
  Account owner_;
  TempDir media_;
  std::string interview_;
};

TEST_F(ConfirmTest, NewCaseReceivesEverythingTheReviewHolds) {
  json r = ready();
  json body = body_of(r, true);
  // The client named twice is one party.
  body["parties"].push_back({{"side", "ours"}, {"name", "王建国"}, {"entityType", "natural"}, {"details", json::object()}});
  Reply answer = confirm(r, body);
  ASSERT_EQ(answer.status, 200) << answer.body;
  const std::string m = answer.data()["matterId"];
  // The summary counts one created task although the case lists two below, so the two numbers are
  // not interchangeable.
  EXPECT_EQ(answer.data()["outcome"]["summary"]["tasks"]["create"], 1);

  json matter = list("/matters/" + m)["matter"];
  EXPECT_EQ(matter["title"], "王建国诉李明 · 民间借贷纠纷");
  EXPECT_EQ(matter["caseType"], "civil");
  EXPECT_EQ(matter["role"], "plaintiff");

  json parties = list("/matters/" + m + "/parties")["parties"];
  // Three party entries were sent, and the repeated name leaves two parties in the order they were
  // first given.
  EXPECT_EQ(strings_of(parties, "name"), (std::vector<std::string>{"王建国", "李明"}));
  EXPECT_EQ(strings_of(parties, "role"), (std::vector<std::string>{"plaintiff", "defendant"}));

  json events = list("/matters/" + m + "/events?pageSize=100")["records"];
  std::vector<std::string> types;
  for (const json& e : events) types.push_back(e.value("type", "") + "@" + e.value("occurredAt", ""));
  EXPECT_EQ(types, (std::vector<std::string>{"loan_disbursed@2023-03-15", "collection_notice_sent@2025-06-10"}));

  json tasks = list("/matters/" + m + "/tasks?pageSize=100")["records"];
  std::vector<std::string> lines;
  // The json default lets a null dueAt through, where a string default would throw. dump keeps the
  // quotes around a string, hence the escaped quotes in the expected line.
  for (const json& t : tasks) lines.push_back(t.value("kind", "") + "|" + t.value("title", "") + "|" + t.value("dueAt", json("")).dump());
  // Sorting makes the check independent of the order the server lists tasks in: "checklist" comes
  // before "deadline".
  std::sort(lines.begin(), lines.end());
  ASSERT_EQ(lines.size(), 2u) << json(lines).dump();
  EXPECT_EQ(lines[0], "checklist|请您下周之前把借条照片发过来。|\"2026-12-25\"");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(lines[1].rfind("deadline|诉讼时效届满", 0), 0u) << lines[1];
  // Accepts any day from 10 to 19 June 2028, which includes three years after the collection
  // notice of 2025-06-10.
  EXPECT_NE(lines[1].find("2028-06-1"), std::string::npos) << lines[1];

  json materials = list("/materials?containerType=matter&containerId=" + m)["records"];
  ASSERT_EQ(materials.size(), 1u) << materials.dump();
  EXPECT_EQ(materials[0]["material"]["title"], "录音整理");
  json notes = list("/matters/" + m + "/notes")["records"];
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["text"], "【来意】要回借款");
  EXPECT_EQ(notes[0]["pinned"], true);

  json confirmed = list(recording_path(r["id"]));
  EXPECT_EQ(confirmed["status"], "confirmed");
  EXPECT_EQ(confirmed["result"]["matterId"], m);
  // With the current version in the body, the second attempt can fail only because the recording
  // is already confirmed. The old version could bring RECORDING_CONFLICT instead.
  body["version"] = confirmed["version"];
  Reply second = confirm(r, body);
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(second.data()["code"], "RECORDING_CONFIRMED");
  EXPECT_EQ(list("/matters")["total"], 1);
}

TEST_F(ConfirmTest, SupplementWritesIntoTheCaseWithoutANewOne) {
  std::string m = make_matter(stand_, owner_, "王建国诉李明");
  // The client is already a party before the recording is confirmed, and the review names him
  // again; the list further down must still show him once.
  ASSERT_EQ(main_call(stand_, owner_, "POST", "/matters/" + m + "/parties",
                      {{"name", "王建国"}, {"role", "plaintiff"}, {"side", "ours"}, {"entityType", "natural"}})
                .status,
            201);
  json r = ready(m);
  EXPECT_EQ(r["matterId"], m);
  json body = body_of(r, false);
  // Without a brief text no note is written, as the empty notes list below checks.
  body["briefText"] = nullptr;
  Reply answer = confirm(r, body);
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.data()["matterId"], m);
  EXPECT_EQ(list("/matters")["total"], 1);
  EXPECT_EQ(strings_of(list("/matters/" + m + "/parties")["parties"], "name"), (std::vector<std::string>{"王建国", "李明"}));
  EXPECT_EQ(list("/matters/" + m + "/notes")["records"].size(), 0u);
  EXPECT_EQ(list("/matters/" + m + "/events")["total"], 2);
}

// field is the path of the offending value within the body, or "" when the answer's field is not
// to be checked. change is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct Refusal {
  const char* name;
  void (*change)(json& body);
  int status;
  const char* code;
  const char* field;
};

// ConfirmTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConfirmRefusalTest : public ConfirmTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ConfirmRefusalTest, RefusesAndWritesNothing) {
  const Refusal& c = GetParam();
  json r = ready();
  json body = body_of(r, true);
  // The body is complete for a new case until this call, so the refusal can be traced to the one
  // change made.
  c.change(body);
  Reply answer = confirm(r, body);
  EXPECT_EQ(answer.status, c.status) << answer.body;
  EXPECT_EQ(answer.data()["code"], c.code);
  if (*c.field) {
    EXPECT_EQ(answer.data()["field"], c.field);
  }
  EXPECT_EQ(list("/matters")["total"], 0);
  // The recording stays in "ready", so a refusal does not use up the review.
  EXPECT_EQ(list(recording_path(r["id"]))["status"], "ready");
}

// Candidate paths count from 0, but ready_interview registers its only segment with index 1, so
// segmentIndex 2 points at nothing. "quote_not_said" leaves both indices alone and alters only the
// words, and 2023-02-30 is well formed but not a day in the calendar.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ConfirmRefusalTest,
    ::testing::Values(
        Refusal{"stale", [](json& b) { b["version"] = b["version"].get<int>() - 1; }, 409, "RECORDING_CONFLICT", ""},
        Refusal{"no_matter", [](json& b) { b.erase("matter"); }, 422, "DRAFT_INCOMPLETE", "matter"},
        Refusal{"blank_title", [](json& b) { b["matter"]["title"] = "  "; }, 422, "DRAFT_INCOMPLETE", "matter.title"},
        Refusal{"no_role", [](json& b) { b["matter"].erase("role"); }, 422, "DRAFT_INCOMPLETE", "matter.role"},
        Refusal{"missing_sentence", [](json& b) { b["candidates"][1]["evidence"][0]["sentenceIndex"] = 99; }, 422,
                "EVIDENCE_INVALID", "candidates.1"},
        Refusal{"missing_segment", [](json& b) { b["candidates"][0]["evidence"][0]["segmentIndex"] = 2; }, 422,
                "EVIDENCE_INVALID", "candidates.0"},
        Refusal{"quote_not_said", [](json& b) { b["candidates"][0]["evidence"][0]["quote"] = "李明还了钱"; }, 422,
                "EVIDENCE_INVALID", "candidates.0"},
        Refusal{"no_event", [](json& b) { b["candidates"][1]["eventCode"] = nullptr; }, 422, "DRAFT_INCOMPLETE",
                "candidates.1.eventCode"},
        Refusal{"bad_date", [](json& b) { b["candidates"][0]["occurredAt"] = "2023-02-30"; }, 422, "DRAFT_INCOMPLETE",
                "candidates.0.occurredAt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfirmTest, ReextractForAnotherTrackChecksTheVersion) {
  json r = ready();
  Reply stale = main_call(stand_, owner_, "POST", recording_path(r["id"], "/reextract"),
                          {{"caseType", "criminal"}, {"role", "defendant"}, {"version", r["version"].get<int>() - 1}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.data()["code"], "RECORDING_CONFLICT");

  // Sending the original version again also shows that the stale attempt did not advance it.
  Reply other = main_call(stand_, owner_, "POST", recording_path(r["id"], "/reextract"),
                          {{"caseType", "civil"}, {"role", "defendant"}, {"version", r["version"]}});
  ASSERT_EQ(other.status, 200) << other.body;
  const json review = other.data()["review"];
  EXPECT_EQ(review["extractedFor"], json({{"caseType", "civil"}, {"role", "defendant"}}));
  // The review has its own counter, going to 2 and then 3 with the two re-extractions, while the
  // recording's version is only required to grow.
  EXPECT_EQ(review["version"], 2);
  EXPECT_GT(other.data()["version"], r["version"]);
  // Another role may change the candidates, but the brief stays as it was.
  EXPECT_EQ(review["brief"], r["review"]["brief"]);

  // Must carry the version from the previous answer, since the one in r is outdated by now.
  // Returning to the first role has to give the same event codes in the same order.
  Reply back = main_call(stand_, owner_, "POST", recording_path(r["id"], "/reextract"),
                         {{"caseType", "civil"}, {"role", "plaintiff"}, {"version", other.data()["version"]}});
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(back.data()["review"]["version"], 3);
  std::vector<std::string> codes = strings_of(back.data()["review"]["candidates"], "eventCode");
  EXPECT_EQ(codes, strings_of(r["review"]["candidates"], "eventCode"));
  // The version sent with confirm is the one after the re-extraction.
  Reply old_version = confirm(r, body_of(r, true));
  EXPECT_EQ(old_version.data()["code"], "RECORDING_CONFLICT");
}

}  // namespace
}  // namespace vemo::cloud::testing
