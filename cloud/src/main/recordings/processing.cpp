/*
 * Takes each segment through transcription and hints, and the recording on to its review.
 * start_segment saves a new attempt number and submits transcribe; the function that job returns
 * runs apply_outcome, which posts finish_segment. These steps carry ids and the attempt instead of
 * a Record, and read the record afresh, because it may have changed or gone while they waited.
 * Both end in settle when the segment fails or is ready, and settle decides whether the whole
 * recording is done.
 */
#include "main/recordings/processing.h"

#include <algorithm>
#include <variant>

#include "core/objstore.h"
#include "main/recordings/hints.h"
#include "main/recordings/media.h"
#include "main/recordings/recordings.h"
#include "main/recordings/review.h"
#include "main/recordings/transcript.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main::recordings {

namespace {
// Exactly one of the two is non-null. apply_outcome looks at error alone, so a failure must set
// it.
struct Outcome {
  json transcript;  // null when the segment failed
  json error;       // {code, message} when it failed
};

// On a worker: nothing here touches the database.
Outcome transcribe(const std::filesystem::path& file, int64_t index) {
  auto decoded = decode_to_pcm16k(file);
  if (const auto* failure = std::get_if<MediaError>(&decoded)) {
    return {nullptr, {{"code", failure->code}, {"message", failure->message}}};
  }
  const auto& samples = std::get<DecodedAudio>(decoded).samples;
  if (is_silent(samples)) {
    return {nullptr, {{"code", "OCR_INPUT_REJECTED"}, {"message", "这段录音没有声音"}}};
  }
  // Subtitles are read only after the audio has decoded and proved not silent, so a silent file
  // fails even if it carries a track. The test is for the presence of a track, not for the number
  // of its cues.
  if (auto cues = read_subtitle_track(file)) return {transcript_of_cues(index, *cues), nullptr};
  return {transcript_of_tones(index, samples), nullptr};
}

int year_in_china(Context& ctx) { return std::stoi(china_date(ctx.clock.now_ms()).substr(0, 4)); }

// The recording as it is now, when this run of the segment is still the one wanted in `status`.
std::optional<Record> still_wanted(Context& ctx, const std::string& tenant_id, const std::string& id, int64_t index,
                                   int64_t attempt, const char* status) {
  // find, unlike get, lets a job whose recording was discarded end quietly. If a segment is
  // started again while attempt 1 runs, the record says 2 and the result of attempt 1 is dropped
  // here.
  auto recording = ctx.records->find(tenant_id, kRecordingKind, id);
  if (!recording || attempt_of(*recording, index) != attempt) return std::nullopt;
  const json* segment = segment_of(recording->data, index);
  if (!segment || segment->value("status", "") != status) return std::nullopt;
  return recording;
}

// Returns a changed copy of the list. update merges keys, so fileId and durationSeconds stay as
// they were, and an index that is not there changes nothing.
json with_segment(const json& data, int64_t index, const json& changes) {
  json segments = member(data, "segments");
  for (json& s : segments) {
    if (s.value("index", int64_t{0}) == index) s.update(changes);
  }
  return segments;
}

json with_transcript(const json& data, const json& segment_transcript) {
  json out = json::array();
  // The segment's earlier entry is left out before the new one is added, so a retry does not put
  // its sentences in the transcript twice.
  const int64_t index = segment_transcript.value("segmentIndex", int64_t{0});
  for (const json& t : member(data, "transcript")) {
    if (t.value("segmentIndex", int64_t{0}) != index) out.push_back(t);
  }
  out.push_back(segment_transcript);
  // Segments may finish in any order: with 1 and 3 stored, adding 2 gives 1, 3, 2 before the sort.
  std::sort(out.begin(), out.end(), [](const json& a, const json& b) {
    return a.value("segmentIndex", int64_t{0}) < b.value("segmentIndex", int64_t{0});
  });
  return out;
}

// The segment is saved as ready before settle runs, and settle gets the saved record: with the old
// one it would still see "extracting" and never merge.
void finish_segment(Context& ctx, const std::string& tenant_id, const std::string& id, int64_t index, int64_t attempt) {
  auto recording = still_wanted(ctx, tenant_id, id, index, attempt, "extracting");
  if (!recording) return;
  json hints = hints_of(member(recording->data, "transcript"), index, year_in_china(ctx));
  Record saved = save(ctx, *recording,
                      {{"segments", with_segment(recording->data, index, {{"status", "ready"}, {"error", nullptr}})},
                       {"hints", hints}});
  settle(ctx, saved);
}

void apply_outcome(Context& ctx, const std::string& tenant_id, const std::string& id, int64_t index, int64_t attempt,
                   const Outcome& outcome) {
  auto recording = still_wanted(ctx, tenant_id, id, index, attempt, "transcribing");
  if (!recording) return;
  if (!outcome.error.is_null()) {
    Record saved = save(ctx, *recording,
                        {{"segments", with_segment(recording->data, index, {{"status", "failed"}, {"error", outcome.error}})}});
    settle(ctx, saved);
    return;
  }
  // The transcript is stored together with the status "extracting", which finish_segment demands,
  // so this save must come before the post.
  save(ctx, *recording,
       {{"segments", with_segment(recording->data, index, {{"status", "extracting"}})},
        {"transcript", with_transcript(recording->data, outcome.transcript)}});
  ctx.jobs->post([&ctx, tenant_id, id, index, attempt] { finish_segment(ctx, tenant_id, id, index, attempt); });
}
}  // namespace

// The raised attempt is saved before the job is submitted, so the job finds its own number in the
// record and results of earlier starts become stale. An unknown index returns the recording
// unchanged.
Record start_segment(Context& ctx, const Record& recording, int64_t index) {
  const json* segment = segment_of(recording.data, index);
  if (!segment) return recording;
  const int64_t attempt = attempt_of(recording, index) + 1;
  json attempts = member(recording.data, "_attempts").is_object() ? recording.data["_attempts"] : json::object();
  attempts[std::to_string(index)] = attempt;
  Record saved = save(ctx, recording,
                      {{"segments", with_segment(recording.data, index, {{"status", "transcribing"}, {"error", nullptr}})},
                       {"_attempts", attempts}});
  // segment still points into the caller's recording, which save does not alter. The path is
  // worked out here so that the worker needs no store.
  const std::filesystem::path file = ctx.store->file_of(segment->value("fileId", ""));
  // Ids are captured by value because the caller's record may be gone when the job runs; ctx is
  // captured by reference and must outlive the jobs.
  ctx.jobs->submit([&ctx, tenant_id = recording.tenant_id, id = recording.id, index, attempt, file] {
    Outcome outcome = transcribe(file, index);
    return std::function<void()>([&ctx, tenant_id, id, index, attempt, outcome] {
      apply_outcome(ctx, tenant_id, id, index, attempt, outcome);
    });
  });
  return saved;
}

// Only "processing" is acted on: while "recording", more segments may still come, and after
// "failed" the remaining segments finish without changing the outcome. One failed segment is
// enough to fail the recording, even with others still running.
Record settle(Context& ctx, const Record& recording) {
  if (text_of(recording.data, "status") != "processing") return recording;
  const json& segments = member(recording.data, "segments");
  for (const json& s : segments) {
    if (s.value("status", "") != "failed") continue;
    json error = member(s, "error").is_object() ? s["error"] : json{{"code", "INTAKE_WORKER_FAILED"}, {"message", "整理失败"}};
    error["segmentIndex"] = s.value("index", int64_t{0});
    return save(ctx, recording, {{"status", "failed"}, {"error", error}});
  }
  // all_of is true for an empty list, so emptiness is tested first; otherwise a recording without
  // segments would become ready.
  bool all_ready = !segments.empty() && std::all_of(segments.begin(), segments.end(), [](const json& s) {
    return s.value("status", "") == "ready";
  });
  if (!all_ready) return recording;
  int64_t round = next_round(recording);
  json review = review_of(member(recording.data, "transcript"), round, china_date(ctx.clock.now_ms()));
  return save(ctx, recording, {{"status", "ready"}, {"error", nullptr}, {"review", review}, {"_rounds", round}});
}

// A restarted segment gets a new attempt and begins again from its audio file, even if only its
// hints were outstanding.
void resume_processing(Context& ctx) {
  for (const auto& [tenant_id, id] : unfinished_recordings(ctx)) {
    Record recording = get_recording(ctx, tenant_id, id);
    const json segments = member(recording.data, "segments");  // `recording` changes below
    for (const json& s : segments) {
      const std::string status = s.value("status", "");
      if (status == "transcribing" || status == "extracting") {
        recording = start_segment(ctx, recording, s.value("index", int64_t{0}));
      }
    }
    // Covers a stop after the last segment became ready but before the merge: nothing is restarted
    // then, so no job would call settle.
    settle(ctx, recording);
  }
}

}  // namespace vemo::cloud::main::recordings
