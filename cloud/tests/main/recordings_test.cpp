// Intake recordings over HTTP: segments registered and processed on the job worker (subtitle track, tones,
// silence), finish and its count check, retries, playback addresses, tenants, and a restart mid-way.

#include <gtest/gtest.h>

#include <string>

#include "ai/speech_client.h"
#include "harness.h"
#include "main_calls.h"
#include "recording_calls.h"

namespace vemo::cloud::testing {
namespace {

std::vector<std::string> titles_of(const json& items) { return strings_of(items, "title"); }

// Holds one stand with recordings switched on, one account and a media folder per test.
class RecordingTest : public ::testing::Test {
 protected:
  RecordingTest() : stand_({}, 3600, with_recordings), owner_(stand_.account("recorder@vemo.test")) {}

  // Made on the first call and kept for the test, so tests that need no interview skip the work,
  // and repeated uploads and the later comparison of downloaded bytes use the same content.
  const std::string& interview() {
    if (interview_.empty()) interview_ = interview_mp4(media_.path());
    return interview_;
  }

  // Must stay declared before owner_: members are initialized in this order, and owner_ is made by
  // calling stand_.
  Stand stand_;
  Account owner_;
  TempDir media_;
  std::string interview_;
};

// Follows one interview from creation to review, checking the transcript, the hints, the brief and
// the candidates in turn, then the list filters.
TEST_F(RecordingTest, SubtitledInterviewBecomesAReviewOfItsBriefAndCandidates) {
  // Pins the date, so that the risk about the 2023 loan does not depend on the day the test runs.
  set_now(stand_, "2026-12-18T02:00:00Z");
  // This recording gets no segments and stays in "recording"; the list checks at the end count on
  // it.
  Reply created = main_call(stand_, owner_, "POST", recording_path(), {{"matterId", nullptr}});
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.data()["status"], "recording");
  EXPECT_EQ(created.data()["segmentSeconds"], 6);
  EXPECT_EQ(created.data()["maxSegments"], 100);
  EXPECT_TRUE(created.data()["matterId"].is_null());
  // A bookkeeping field that must not show in the answer.
  EXPECT_FALSE(created.data().contains("_attempts"));

  // Makes a second recording, separate from the one above, and returns it once processing is over.
  json r = ready_interview(stand_, owner_, interview());
  ASSERT_EQ(r["status"], "ready") << r.dump();
  ASSERT_EQ(r["segments"].size(), 1u);
  EXPECT_EQ(r["segments"][0]["status"], "ready");
  EXPECT_EQ(r["segmentCount"], 1);

  const json& t = r["transcript"][0];
  // Segments count from 1 and sentences from 0, so the second sentence of the first segment is
  // segmentIndex 1, index 1.
  EXPECT_EQ(t["segmentIndex"], 1);
  ASSERT_EQ(t["sentences"].size(), 10u);
  const json& second = t["sentences"][1];
  EXPECT_EQ(second["index"], 1);
  EXPECT_EQ(second["text"], "我叫王建国，2023年3月15日我通过银行转账出借给李明20万元。");
  EXPECT_EQ(second["beginMs"], 1000);
  // The roles are a JSON object, whose keys are strings, so the speaker number is turned into text
  // for the lookup.
  EXPECT_EQ(t["speakerRoles"][std::to_string(second["speaker"].get<int>())], "client");
  EXPECT_EQ(t["speakerRoles"][std::to_string(t["sentences"][0]["speaker"].get<int>())], "lawyer");

  // Only the interest was never talked about; the loan of 2023 is three years back.
  EXPECT_EQ(r["hints"]["asOfSegment"], 1);
  EXPECT_EQ(titles_of(r["hints"]["missing"]), std::vector<std::string>{"利息约定"});
  // Fatal, since the next lines read the first risk.
  ASSERT_FALSE(r["hints"]["risks"].empty());
  EXPECT_NE(r["hints"]["risks"][0]["title"].get<std::string>().find("2023年"), std::string::npos);
  EXPECT_FALSE(r["hints"]["risks"][0]["why"].get<std::string>().empty());

  const json& brief = r["review"]["brief"];
  EXPECT_EQ(brief["matter"]["title"], "王建国诉李明 · 民间借贷纠纷");
  EXPECT_EQ(brief["matter"]["caseType"], "civil");
  EXPECT_EQ(brief["matter"]["role"], "plaintiff");
  EXPECT_EQ(brief["matter"]["causeName"], "民间借贷纠纷");
  EXPECT_TRUE(brief["matter"]["causeCode"].is_string());
  EXPECT_FALSE(brief["matter"]["evidence"].empty());
  // Compared as a whole, so an extra party or an extra field fails as well.
  EXPECT_EQ(brief["parties"], json::parse(R"([
    {"side": "ours", "name": "王建国", "entityType": "natural", "details": {}},
    {"side": "opposing", "name": "李明", "entityType": "natural", "details": {}}])"));
  // The due hint keeps the speaker's own words and is not turned into a date.
  EXPECT_EQ(brief["followUps"], json::parse(R"([{"title": "请您下周之前把借条照片发过来。", "dueHint": "下周之前"}])"));
  EXPECT_EQ(brief["summary"]["purpose"], "我想要回这笔钱");
  EXPECT_EQ(brief["summary"]["demands"], "要求李明偿还借款20万元");
  EXPECT_NE(brief["summary"]["facts"].get<std::string>().find("出借给李明20万元"), std::string::npos);
  EXPECT_NE(brief["summary"]["lawyerOpinion"].get<std::string>().find("民间借贷纠纷"), std::string::npos);
  EXPECT_TRUE(brief["issues"].empty()) << brief["issues"].dump();

  const json& review = r["review"];
  // The case type and role the candidates were extracted for, matching those in the brief above.
  EXPECT_EQ(review["extractedFor"], json({{"caseType", "civil"}, {"role", "plaintiff"}}));
  EXPECT_EQ(review["version"], 1);
  // Fatal because the three candidates are read by position below.
  ASSERT_EQ(review["candidates"].size(), 3u) << review["candidates"].dump();
  const json& lent = review["candidates"][0];
  EXPECT_EQ(lent["eventCode"], "loan_disbursed");
  EXPECT_EQ(lent["occurredAt"], "2023-03-15");
  // 20万元 is 20 × 10,000 = 200,000.
  EXPECT_EQ(lent["payload"]["amount"], 200000);
  // The evidence points back to sentence 1 of segment 1, and its quote stops before the closing
  // full stop that the transcript's sentence has.
  EXPECT_EQ(lent["evidence"], json::parse(R"([{"segmentIndex": 1, "sentenceIndex": 1,
    "quote": "我叫王建国，2023年3月15日我通过银行转账出借给李明20万元"}])"));
  const json& demanded = review["candidates"][1];
  EXPECT_EQ(demanded["eventCode"], "collection_notice_sent");
  EXPECT_EQ(demanded["occurredAt"], "2025-06-10");
  // Zero-based: the fifth sentence of the segment.
  EXPECT_EQ(demanded["evidence"][0]["sentenceIndex"], 4);
  // Two candidates of one review need different keys to be told apart.
  EXPECT_NE(lent["itemKey"], demanded["itemKey"]);
  // "到期后他一分钱都没还": the due date that starts limitation, for the lawyer to date.
  const json& due = review["candidates"][2];
  EXPECT_EQ(due["eventCode"], "repayment_due");
  // Without a date in the words spoken the field is null and an issue asks for it; no date is made
  // up.
  EXPECT_TRUE(due["occurredAt"].is_null());
  EXPECT_EQ(due["issues"], json::array({"原文没有写明日期，请补上发生日期"}));

  // The filter must pick the processed recording alone, and the list entry carries the segment
  // count.
  json ready = main_call(stand_, owner_, "GET", recording_path() + "?status=ready").data();
  ASSERT_EQ(ready["total"], 1);
  EXPECT_EQ(ready["records"][0]["id"], r["id"]);
  EXPECT_EQ(ready["records"][0]["segmentCount"], 1);
  EXPECT_TRUE(ready["records"][0]["createdAt"].is_string());
  // The one created first was never given a segment.
  json unfinished = main_call(stand_, owner_, "GET", recording_path() + "?status=recording").data();
  ASSERT_EQ(unfinished["total"], 1);
  EXPECT_EQ(unfinished["records"][0]["id"], created.data()["id"]);
  EXPECT_EQ(main_call(stand_, owner_, "GET", recording_path()).data()["total"], 2);
  // An unknown status is refused and not treated as an empty result.
  EXPECT_EQ(main_call(stand_, owner_, "GET", recording_path() + "?status=sideways").status, 400);
}

// registered is how many segments the test adds, sent the count it claims when finishing. code is
// not looked at when status is 200.
struct FinishCase {
  const char* name;
  int registered;
  int sent;
  int status;
  const char* code;
};

class FinishTest : public RecordingTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, ChecksTheSegmentCountAgainstWhatWasRegistered) {
  const FinishCase& c = GetParam();
  std::string id = new_recording(stand_, owner_);
  // Segment indexes start at 1, so after the loop they run from 1 to registered without a gap.
  for (int i = 1; i <= c.registered; ++i) {
    ASSERT_EQ(add_segment(stand_, owner_, id, i, upload_segment(stand_, owner_, interview())).status, 201);
  }
  Reply r = main_call(stand_, owner_, "POST", recording_path(id, "/finish"), {{"segmentCount", c.sent}});
  ASSERT_EQ(r.status, c.status) << r.body;
  if (c.status != 200) {
    EXPECT_EQ(r.data()["code"], c.code);
    // Only a mismatch tells the caller how many segments arrived, both inside details and at the
    // top level.
    if (c.status == 409) {
      EXPECT_EQ(r.data()["details"]["received"], c.registered);
      EXPECT_EQ(r.data()["received"], c.registered);
    }
    // A refused finish must leave the recording open, so that missing segments can still be sent.
    EXPECT_EQ(main_call(stand_, owner_, "GET", recording_path(id)).data()["status"], "recording");
    return;
  }
  // The job worker runs alongside, so processing may already be over when the answer is written;
  // both states are right.
  EXPECT_TRUE(status_is(r.data(), "processing") || status_is(r.data(), "ready")) << r.body;
  // Waits for anything but "processing" and not for "ready", so a failure ends the wait at once
  // and is printed by the next check.
  json done = wait_recording(stand_, owner_, id, [](const json& x) { return !status_is(x, "processing"); });
  EXPECT_EQ(done["status"], "ready") << done.dump();
  // One transcript per segment, although both hold the same interview.
  EXPECT_EQ(done["transcript"].size(), 2u);
  EXPECT_EQ(done["hints"]["asOfSegment"].get<int>() >= 1, true);
  // Finishing again changes nothing.
  Reply again = main_call(stand_, owner_, "POST", recording_path(id, "/finish"), {{"segmentCount", c.sent}});
  EXPECT_EQ(again.status, 200);
  // An unchanged version shows that the second finish neither rewrote the recording nor started
  // the work again.
  EXPECT_EQ(again.data()["version"], done["version"]);
}

// With none registered and none claimed the counts agree, yet the finish is refused: an empty
// recording has its own code, apart from the mismatch.
INSTANTIATE_TEST_SUITE_P(Counts, FinishTest,
                         ::testing::Values(FinishCase{"none", 0, 0, 422, "NO_SEGMENTS"},
                                           FinishCase{"more", 2, 3, 409, "SEGMENT_COUNT_MISMATCH"},
                                           FinishCase{"fewer", 2, 1, 409, "SEGMENT_COUNT_MISMATCH"},
                                           FinishCase{"right", 2, 2, 200, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Settled, and the first segment (which holds sound) transcribed: the silent one may fail the recording first.
bool settled_with_first_ready(const json& r) {
  return !status_is(r, "processing") && r["segments"][0]["status"] == "ready";
}

// Takes a recording with one good and one silent segment through three runs: the first, a retry of
// the silent segment, and a retry of the whole.
TEST_F(RecordingTest, SilentSegmentFailsTheRecordingAndCanBeRetried) {
  std::string id = new_recording(stand_, owner_);
  ASSERT_EQ(add_segment(stand_, owner_, id, 1, upload_segment(stand_, owner_, interview())).status, 201);
  ASSERT_EQ(add_segment(stand_, owner_, id, 2, upload_segment(stand_, owner_, silent_mp4(media_.path()))).status, 201);
  ASSERT_EQ(main_call(stand_, owner_, "POST", recording_path(id, "/finish"), {{"segmentCount", 2}}).status, 200);
  json failed = wait_recording(stand_, owner_, id, settled_with_first_ready);
  ASSERT_EQ(failed["status"], "failed") << failed.dump();
  EXPECT_EQ(failed["error"]["code"], "OCR_INPUT_REJECTED");
  // The reported index counts from 1, so 2 here is the element at position 1 of the segments
  // below.
  EXPECT_EQ(failed["error"]["segmentIndex"], 2);
  EXPECT_FALSE(failed["error"]["message"].get<std::string>().empty());
  EXPECT_EQ(failed["segments"][0]["status"], "ready");
  EXPECT_EQ(failed["segments"][1]["status"], "failed");
  EXPECT_EQ(failed["segments"][1]["error"]["code"], "OCR_INPUT_REJECTED");

  // Only two segments were registered, so there is no third to retry.
  EXPECT_EQ(main_call(stand_, owner_, "POST", recording_path(id, "/segments/3/retry")).status, 404);
  Reply retried = main_call(stand_, owner_, "POST", recording_path(id, "/segments/2/retry"));
  ASSERT_EQ(retried.status, 200) << retried.body;
  // The answer must already say "processing"; otherwise the next wait could return at once with
  // the old failure.
  EXPECT_EQ(retried.data()["status"], "processing");
  EXPECT_TRUE(retried.data()["error"].is_null());
  EXPECT_EQ(retried.data()["segments"][1]["status"], "transcribing");
  // Retrying one segment leaves the finished one as it was, in contrast to the whole retry below.
  EXPECT_EQ(retried.data()["segments"][0]["status"], "ready");
  // The audio is still silent, so the same failure comes back, now from the second run.
  json again = wait_recording(stand_, owner_, id, settled_with_first_ready);
  EXPECT_EQ(again["status"], "failed");
  EXPECT_EQ(again["error"]["segmentIndex"], 2);

  // The whole processing again: every segment starts over.
  Reply whole = main_call(stand_, owner_, "POST", recording_path(id, "/retry"));
  ASSERT_EQ(whole.status, 200) << whole.body;
  EXPECT_EQ(whole.data()["status"], "processing");
  // The first segment was ready before this call and is transcribed again.
  EXPECT_EQ(whole.data()["segments"][0]["status"], "transcribing");
  json last = wait_recording(stand_, owner_, id, settled_with_first_ready);
  EXPECT_EQ(last["status"], "failed");
  EXPECT_EQ(last["segments"][0]["status"], "ready");
}

// Covers the other way to a transcript: without a subtitle track, the sound itself goes to the
// speech engine.
TEST_F(RecordingTest, AudioWithoutSubtitlesIsHeardByTheTonesEngine) {
  // The tones spell the digits that the one transcribed sentence must contain.
  std::string wav = wav_of(key_tones("2025", 120, 80, 700));
  std::string id = new_recording(stand_, owner_);
  ASSERT_EQ(add_segment(stand_, owner_, id, 1, upload_segment(stand_, owner_, wav, "audio/wav", "rec-01.wav")).status, 201);
  ASSERT_EQ(main_call(stand_, owner_, "POST", recording_path(id, "/finish"), {{"segmentCount", 1}}).status, 200);
  json r = wait_recording(stand_, owner_, id, [](const json& x) { return !status_is(x, "processing"); });
  ASSERT_EQ(r["status"], "ready") << r.dump();
  const json& t = r["transcript"][0];
  ASSERT_EQ(t["sentences"].size(), 1u) << t.dump();
  EXPECT_EQ(t["sentences"][0]["text"], "2025");
  EXPECT_EQ(t["sentences"][0]["index"], 0);
  // There is one speaker, and its role is neither lawyer nor client.
  EXPECT_EQ(t["speakerRoles"], json({{"1", "other"}}));
  // Nothing of a case is in four digits: the brief says what it could not find.
  EXPECT_NE(std::find(r["review"]["brief"]["issues"].begin(), r["review"]["brief"]["issues"].end(), "没有识别出案件类型"),
            r["review"]["brief"]["issues"].end());
}

// First the refusals, then replacing a segment, then the closed door after finishing.
TEST_F(RecordingTest, SegmentsMustBeMediaFilesOfTheTenantStillRecording) {
  std::string id = new_recording(stand_, owner_);
  std::string media = upload_segment(stand_, owner_, interview());
  std::string pdf = upload_segment(stand_, owner_, "%PDF-1.4 a", "application/pdf", "a.pdf");
  // Asking for a credential creates the file's entry, but its bytes are not uploaded. The id is
  // therefore known and the file still unusable, which gives 409 and not 404.
  Reply credential = main_call(stand_, owner_, "POST", "/files/upload-credential",
                               {{"filename", "rec-02.mp4"}, {"contentType", "audio/mp4"}, {"size", 10}});
  ASSERT_EQ(credential.status, 201);
  std::string never_sent = credential.data()["file"]["id"];

  struct Case {
    json body;
    int status;
    const char* code;
  };
  // Indexes 0 and 101 lie just outside the range of 1 to 100. The remaining rows leave out the
  // file, give a file of the wrong type, an id nobody has, and a file that was not sent.
  const Case cases[] = {
      {{{"index", 0}, {"fileId", media}}, 400, "VALIDATION_FAILED"},
      {{{"index", 101}, {"fileId", media}}, 400, "VALIDATION_FAILED"},
      {{{"index", 1}}, 400, "VALIDATION_FAILED"},
      {{{"index", 1}, {"fileId", pdf}}, 400, "VALIDATION_FAILED"},
      {{{"index", 1}, {"fileId", "00000000-0000-4000-8000-000000000000"}}, 404, "NOT_FOUND"},
      {{{"index", 1}, {"fileId", never_sent}}, 409, "FILE_NOT_UPLOADED"},
  };
  for (const Case& c : cases) {
    Reply r = main_call(stand_, owner_, "POST", recording_path(id, "/segments"), c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump() << " " << r.body;
    EXPECT_EQ(r.data()["code"], c.code) << c.body.dump();
  }
  // Registering an index again replaces its file.
  ASSERT_EQ(add_segment(stand_, owner_, id, 1, media).status, 201);
  std::string other = upload_segment(stand_, owner_, interview());
  json replaced = add_segment(stand_, owner_, id, 1, other).data();
  // Still one entry: the same index twice does not make two segments.
  ASSERT_EQ(replaced["segments"].size(), 1u);
  EXPECT_EQ(replaced["segments"][0]["fileId"], other);

  // A count of 1 is right here because the replaced file no longer counts.
  ASSERT_EQ(main_call(stand_, owner_, "POST", recording_path(id, "/finish"), {{"segmentCount", 1}}).status, 200);
  Reply late = add_segment(stand_, owner_, id, 2, media);
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.data()["code"], "RECORDING_FINISHED");
  // A recording cannot be created for a matter that does not exist.
  EXPECT_EQ(main_call(stand_, owner_, "POST", recording_path(), {{"matterId", "no-such-matter"}}).status, 404);
}

// Fetches the address the way a web page would, then moves the clock past its end.
TEST_F(RecordingTest, AudioUrlIsASignedExpiringGetAPageMayRead) {
  std::string id = new_recording(stand_, owner_);
  ASSERT_EQ(add_segment(stand_, owner_, id, 1, upload_segment(stand_, owner_, interview())).status, 201);
  EXPECT_EQ(main_call(stand_, owner_, "GET", recording_path(id, "/segments/2/audio-url")).status, 404);
  Reply r = main_call(stand_, owner_, "GET", recording_path(id, "/segments/1/audio-url"));
  ASSERT_EQ(r.status, 200) << r.body;
  auto expires = parse_iso_instant(r.data()["expiresAt"].get<std::string>());
  ASSERT_TRUE(expires);
  // The address must last more than a minute, measured on the stand's clock, which the test can
  // move.
  EXPECT_GT(*expires, stand_.ctx().clock.now_ms() + 60'000);

  const std::string url = r.data()["url"];
  const std::string origin = stand_.server().api_url();
  // No token is sent: the signature in the address is what grants the read. The Origin header
  // makes it a cross-origin request.
  Reply got = stand_.client().send("GET", url, "", {{"Origin", origin}});
  ASSERT_EQ(got.status, 200);
  EXPECT_EQ(got.body, interview());
  // Without this header a browser would not let the page read the response.
  EXPECT_EQ(got.header("Access-Control-Allow-Origin"), origin);

  // Advances by the remaining lifetime plus one second, landing 1,000 ms after expiry whatever the
  // lifetime is.
  stand_.ctx().clock.advance_ms(*expires - stand_.ctx().clock.now_ms() + 1000);
  EXPECT_EQ(stand_.client().send("GET", url).status, 403);
}

// Tries the recording from outside in two ways: through the stranger's own tenant, where it is not
// found, and through the owner's tenant, where the stranger has no access.
TEST_F(RecordingTest, ARecordingIsSeenOnlyInItsTenant) {
  std::string id = new_recording(stand_, owner_);
  std::string file = upload_segment(stand_, owner_, interview());
  Account stranger = stand_.account("stranger@vemo.test");
  EXPECT_EQ(main_call(stand_, stranger, "GET", recording_path(id)).status, 404);
  EXPECT_EQ(main_call(stand_, stranger, "DELETE", recording_path(id)).status, 404);
  EXPECT_EQ(main_call(stand_, stranger, "GET", recording_path()).data()["total"], 0);
  // The path names the owner's tenant while the token is the stranger's, so this is 403 and not
  // 404.
  EXPECT_EQ(stand_.call("GET", tenant_path(owner_.personal_tenant, recording_path(id)), nullptr, stranger.token).status, 403);
  // Nor may another tenant's recording take this tenant's file.
  std::string theirs = new_recording(stand_, stranger);
  EXPECT_EQ(add_segment(stand_, stranger, theirs, 1, file).status, 404);

  // Succeeds only if the stranger's attempt above deleted nothing.
  EXPECT_EQ(main_call(stand_, owner_, "DELETE", recording_path(id)).status, 204);
  EXPECT_EQ(main_call(stand_, owner_, "GET", recording_path(id)).status, 404);
}

// This stand is built without with_recordings. The routes still exist and answer 503 with a code,
// so a client can tell "not enabled" from a wrong address.
TEST(RecordingUnavailable, WithoutASpeechEngineTheRoutesSaySo) {
  Stand s;
  Account a = s.account("nospeech@vemo.test");
  for (const auto& [method, path] : {std::pair{"POST", recording_path()}, std::pair{"GET", recording_path()},
                                     std::pair{"GET", recording_path("00000000-0000-4000-8000-000000000000")}}) {
    // The POST carries a body that is accepted elsewhere, so the refusal cannot come from
    // validation.
    Reply r = main_call(s, a, method, path, std::string(method) == "POST" ? json{{"matterId", nullptr}} : json());
    EXPECT_EQ(r.status, 503) << path;
    EXPECT_EQ(r.data()["code"], "INTAKE_RECORDING_UNAVAILABLE");
    EXPECT_EQ(r.data()["message"], "服务端尚未启用录音建案，稍后再来。");
  }
}

// Runs one recording to the end, puts its row back to a state in mid-work, and starts a second
// stand on the same data.
TEST(RecordingRestart, ProcessingLeftUnderWayResumesAtTheNextStart) {
  TempDir data;
  TempDir media;
  // Both stands use this, and so open the same data folder; that is what makes the second one a
  // restart.
  auto configure = [&](Options& o) {
    with_recordings(o);
    o.data_dir = data.path();
  };
  std::string id;
  json first;
  std::string email = "restart@vemo.test";
  {
    // Lives in a block of its own, so that it is shut down before the second stand opens the
    // folder.
    Stand s({}, 3600, configure);
    Account a = s.account(email);
    first = ready_interview(s, a, interview_mp4(media.path()));
    ASSERT_EQ(first["status"], "ready");
    id = first["id"];
    // As if the stand-in stopped while the segment was being transcribed after finishing.
    s.ctx().db.conn().run(
        "UPDATE records SET data = json_set(data, '$.status', 'processing', '$.review', json('null'),"
        " '$.segments[0].status', 'transcribing') WHERE id = ?",
        id);
  }
  Stand s({}, 3600, configure);
  // The account exists already in the kept data, so the test signs in instead of creating it. The
  // tenant is left empty here and filled in by the next line, since the recording calls need it.
  Account a{"", email, "password-123", s.sign_in(email, "password-123"), ""};
  a.personal_tenant = s.iam("GET", "/users/me", nullptr, a.token).data()["personalTenantId"];
  // The test asks for no retry and only reads, so the start itself must pick up the work.
  json again = wait_recording(s, a, id, [](const json& r) { return status_is(r, "ready"); });
  ASSERT_EQ(again["status"], "ready") << again.dump();
  // The same transcript must lead to the same brief; candidates are compared by number alone.
  EXPECT_EQ(again["review"]["brief"], first["review"]["brief"]);
  EXPECT_EQ(again["review"]["candidates"].size(), first["review"]["candidates"].size());
}

}  // namespace
}  // namespace vemo::cloud::testing
