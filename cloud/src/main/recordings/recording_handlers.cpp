/*
 * Answers the HTTP requests for recordings by checking the state and the body first and writing
 * afterwards. A recording takes segments while "recording"; finishing moves it to "processing",
 * from where settle makes it "ready" or "failed". The slow work is left to start_segment, so those
 * answers show segments still transcribing and clients read the recording again for the result.
 * Required body fields are dereferenced only after f.check().
 */
#include "core/errors.h"
#include "core/objstore.h"
#include "main/files/files.h"
#include "main/matters/matters.h"
#include "main/recordings/confirm.h"
#include "main/recordings/handlers.h"
#include "main/recordings/processing.h"
#include "main/recordings/recordings.h"
#include "main/recordings/review.h"
#include "main/field_errors.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main::recordings {

namespace {
// Used both for the signature and for expiresAt, so the time told to the client matches the link.
constexpr int64_t kAudioUrlSeconds = 600;

// Availability is checked before the lookup, so without a speech engine even an unknown id answers
// 503, not 404.
Record current(Request& r) {
  require_available(r.ctx);
  return get_recording(r.ctx, r.tenant_id, r.param("recordingId"));
}

// At most six digits and nothing else, so stoll can neither throw nor overflow: "007" gives 7,
// while "-1" and "1000000" answer 404.
int64_t segment_param(Request& r) {
  const std::string& text = r.param("index");
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
    throw errors::not_found();
  }
  return std::stoll(text);
}

// The reference points into the given recording, which must outlive it.
const json& segment_in(const Record& recording, int64_t index) {
  const json* segment = segment_of(recording.data, index);
  if (!segment) throw errors::not_found();
  return *segment;
}

// Retrying would clear the review and put the status back to "processing", from where a confirmed
// recording could become ready once more.
void require_open(const Record& recording) {
  if (text_of(recording.data, "status") == "confirmed") {
    throw errors::of(409, "RECORDING_CONFIRMED", "这条录音已经建过案，不会再建第二个。");
  }
}

Response answer(const Record& recording, int status = 200) { return Response::of(recording.to_json(), status); }
}  // namespace

Response create_recording_handler(Request& r) {
  require_available(r.ctx);
  Fields f(r.body_json());
  auto matter_id = f.line("matterId", false, 64);
  f.check();
  std::optional<std::string> target;
  // The matter is looked up under the tenant before the recording is created. An empty matterId
  // counts as none.
  if (matter_id && !matter_id->empty()) target = get_matter(r.ctx, r.tenant_id, *matter_id).id;
  return answer(create_recording(r.ctx, r.tenant_id, target), 201);
}

Response list_recordings(Request& r) {
  require_available(r.ctx);
  std::optional<std::string> status = r.query_value("status");
  // An empty status parameter means no filter, the same as leaving it out.
  if (status && status->empty()) status.reset();
  if (status && *status != "recording" && *status != "processing" && *status != "ready" && *status != "failed" &&
      *status != "confirmed") {
    throw errors::bad_query("status", "Invalid enum value");
  }
  return Response::of(recording_page(r.ctx, r.tenant_id, status, page_of(r)).to_json());
}

Response get_recording_handler(Request& r) { return answer(current(r)); }

Response discard_recording(Request& r) {
  Record recording = current(r);
  r.ctx.records->remove(r.tenant_id, kRecordingKind, recording.id);
  return Response::empty();
}

Response add_segment(Request& r) {
  Record recording = current(r);
  if (text_of(recording.data, "status") != "recording") {
    throw errors::of(409, "RECORDING_FINISHED", "录音已经结束，不能再加录音段");
  }
  Fields f(r.body_json());
  // The upper bound is the maxSegments stored when the recording was created; the constant only
  // stands in when that key is missing.
  auto index = f.integer("index", true, 1, recording.data.value("maxSegments", kMaxSegments));
  auto file_id = f.line("fileId", true, 64);
  auto duration = f.integer("durationSeconds", false, 0, 24 * 3600);
  f.check();
  StoredFile file = get_file(r.ctx, r.tenant_id, *file_id);
  // Only the start is compared, in lower case, so "Audio/webm;codecs=opus" passes.
  const std::string type = lower_ascii(file.content_type);
  if (type.rfind("audio/", 0) != 0 && type.rfind("video/", 0) != 0) {
    throw field_error(400, "VALIDATION_FAILED", "录音段须是音频或视频文件", "fileId");
  }
  // get_file proves that the file is registered, this that its content has arrived; the decoder
  // needs the content.
  if (!r.ctx.store->find(file.id)) throw errors::of(409, "FILE_NOT_UPLOADED", "录音段还没传到存储，请重新上传");

  // A segment registered again (its answer was lost, or it was uploaded anew) replaces the first one.
  json segments = json::array();
  for (const json& s : member(recording.data, "segments")) {
    if (s.value("index", int64_t{0}) != *index) segments.push_back(s);
  }
  json segment = {{"index", *index}, {"fileId", file.id}, {"status", "transcribing"}, {"error", nullptr},
                  {"durationSeconds", duration ? json(*duration) : json(nullptr)}};
  segments.push_back(segment);
  // Kept in index order whatever the order of arrival, so the first failed segment settle meets is
  // the one with the lowest index.
  std::sort(segments.begin(), segments.end(), [](const json& a, const json& b) {
    return a.value("index", int64_t{0}) < b.value("index", int64_t{0});
  });
  // _attempts is left alone here: a segment registered anew continues its count, and a job still
  // running on the former file loses its claim.
  Record saved = save(r.ctx, recording, {{"segments", segments}, {"segmentCount", segments.size()}});
  return answer(start_segment(r.ctx, saved, *index), 201);
}

Response finish_recording(Request& r) {
  Record recording = current(r);
  Fields f(r.body_json());
  auto count = f.integer("segmentCount", true, 0, kMaxSegments);
  f.check();
  // Counts distinct indexes, since a segment sent twice replaces itself. A client that has 5 while
  // 4 arrived gets a 409 with received 4 and can send the missing one.
  const int64_t received = static_cast<int64_t>(member(recording.data, "segments").size());
  if (received == 0) throw errors::of(422, "NO_SEGMENTS", "服务端还没收到录音段，不能结束");
  if (*count != received) {
    ApiError e = errors::of(409, "SEGMENT_COUNT_MISMATCH",
                            "服务端收到 " + std::to_string(received) + " 段，与本机的段数不一致");
    // Older clients read the count in details, the others at the top of the body.
    e.details = {{"received", received}};
    e.extra = {{"received", received}};
    throw e;
  }
  // Finishing again answers the recording as it is.
  if (text_of(recording.data, "status") != "recording") return answer(recording);
  Record saved = save(r.ctx, recording, {{"status", "processing"}, {"segmentCount", received}});
  // The segments may all have been ready before the interview ended; no job would then follow to
  // call settle, so it is called at once.
  return answer(settle(r.ctx, saved));
}

Response retry_recording(Request& r) {
  Record recording = current(r);
  require_open(recording);
  if (member(recording.data, "segments").empty()) throw errors::of(422, "NO_SEGMENTS", "服务端还没收到录音段，没有可重试的");
  // A recording still under way keeps its status, so that further segments can be added while the
  // old ones run again.
  if (text_of(recording.data, "status") != "recording") {
    recording = save(r.ctx, recording, {{"status", "processing"}, {"error", nullptr}, {"review", nullptr}});
  }
  const json segments = member(recording.data, "segments");  // `recording` changes below
  // Ready segments are started again too, each from the record the previous start returned.
  for (const json& s : segments) {
    recording = start_segment(r.ctx, recording, s.value("index", int64_t{0}));
  }
  return answer(recording);
}

Response retry_segment(Request& r) {
  Record recording = current(r);
  const int64_t index = segment_param(r);
  // Called only for its 404 on an unknown index.
  segment_in(recording, index);
  require_open(recording);
  // settle ignores a failed recording, so without this step the retried segment would become ready
  // and the recording stay failed.
  if (text_of(recording.data, "status") == "failed") {
    recording = save(r.ctx, recording, {{"status", "processing"}, {"error", nullptr}});
  }
  return answer(start_segment(r.ctx, recording, index));
}

Response segment_audio_url(Request& r) {
  Record recording = current(r);
  const json& segment = segment_in(recording, segment_param(r));
  // The clock counts seconds here, while iso_instant takes milliseconds, hence the factor 1000
  // below.
  const int64_t expires = r.ctx.clock.now_s() + kAudioUrlSeconds;
  return Response::of({{"url", r.ctx.store->signed_url(segment.value("fileId", ""), kAudioUrlSeconds)},
                       {"expiresAt", iso_instant(expires * 1000)}});
}

Response reextract_recording(Request& r) {
  Record recording = current(r);
  Fields f(r.body_json());
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto case_type = f.one_of("caseType", {"civil", "criminal", "administrative", "arbitration", "execution"}, true);
  auto role = f.one_of("role", {"plaintiff", "defendant"}, true);
  f.check();
  require_open(recording);
  if (text_of(recording.data, "status") != "ready") throw errors::of(409, "RECORDING_NOT_READY", "录音还没整理好，整理完再重新抽取");
  // Each save moves the version, so a client that read version 7 is refused once anything has
  // written version 8, and a newer review is not overwritten unseen.
  if (*version != recording.version) throw errors::of(409, "RECORDING_CONFLICT", "核对内容已在别处更新，请检查后重新提交");
  const int64_t round = next_round(recording);
  // Works from the stored transcript, without decoding audio again. The chosen case type and role
  // are passed in, which settle's first extraction does not do.
  json review = review_of(member(recording.data, "transcript"), round, china_date(r.ctx.clock.now_ms()),
                          std::make_pair(*case_type, *role));
  return answer(save(r.ctx, recording, {{"review", review}, {"_rounds", round}}));
}

Response confirm_recording_handler(Request& r) {
  Record recording = current(r);
  return Response::of(confirm_recording(r.ctx, recording, r.body_json()));
}

}  // namespace vemo::cloud::main::recordings
