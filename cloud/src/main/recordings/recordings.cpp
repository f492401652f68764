/*
 * Keeps recordings as JSON records of one kind and holds the lookups that handlers and processing
 * share. A recording starts with its client-visible keys filled in, and later steps change it by
 * passing save a patch of the keys they touch. The lookups treat a missing counter as zero and a
 * missing text as empty, so callers need no checks of their own.
 */
#include "main/recordings/recordings.h"

#include "core/errors.h"

namespace vemo::cloud::main::recordings {

void require_available(const Context& ctx) {
  if (ctx.options.speech_engine == "none") {
    throw errors::of(503, "INTAKE_RECORDING_UNAVAILABLE", "服务端尚未启用录音建案，稍后再来。");
  }
}

Record create_recording(Context& ctx, const std::string& tenant_id, const std::optional<std::string>& matter_id) {
  json data = {{"status", "recording"},
               {"matterId", matter_id ? json(*matter_id) : json(nullptr)},
               {"segmentSeconds", ctx.options.recording_segment_seconds},
               {"maxSegments", kMaxSegments},
               {"segments", json::array()},
               {"segmentCount", 0},
               {"hints", nullptr},
               {"error", nullptr},
               {"review", nullptr},
               {"transcript", json::array()},
               {"result", nullptr},
               {"_attempts", json::object()}};
  return ctx.records->create(tenant_id, kRecordingKind, "", std::move(data));
}

Record get_recording(Context& ctx, const std::string& tenant_id, const std::string& id) {
  return ctx.records->get(tenant_id, kRecordingKind, id);
}

Listing recording_page(Context& ctx, const std::string& tenant_id, const std::optional<std::string>& status,
                       const Page& page) {
  Db& db = ctx.db.conn();
  // status is bound twice: a null makes the first test true and lets every status through,
  // otherwise the second compares it. Count and page share this clause, so the total fits the
  // rows.
  const char* kWhere =
      " FROM records WHERE tenant_id = ? AND kind = ? AND deleted_at IS NULL"
      " AND (? IS NULL OR json_extract(data, '$.status') = ?)";
  std::optional<std::string> s = status;
  Listing out;
  auto count = db.query(std::string("SELECT COUNT(*)") + kWhere, tenant_id, kRecordingKind, s, s);
  if (count.step()) out.total = count.integer(0);
  auto st = db.query(std::string("SELECT id") + kWhere + " ORDER BY seq DESC LIMIT ? OFFSET ?", tenant_id,
                     kRecordingKind, s, s, page.size, page.offset());
  std::vector<std::string> ids;
  while (st.step()) ids.push_back(st.text(0));
  for (const auto& id : ids) out.records.push_back(get_recording(ctx, tenant_id, id).to_json());
  return out;
}

std::vector<std::pair<std::string, std::string>> unfinished_recordings(Context& ctx) {
  // "recording" is included because segments are transcribed while the interview is still running,
  // before it is finished.
  auto st = ctx.db.conn().query(
      "SELECT tenant_id, id FROM records WHERE kind = ? AND deleted_at IS NULL"
      " AND json_extract(data, '$.status') IN ('recording', 'processing') ORDER BY seq",
      kRecordingKind);
  std::vector<std::pair<std::string, std::string>> out;
  while (st.step()) out.emplace_back(st.text(0), st.text(1));
  return out;
}

// The pointer leads into data and is lost when the segments array is replaced or grows.
json* segment_of(json& data, int64_t index) {
  if (!data.contains("segments") || !data["segments"].is_array()) return nullptr;
  for (json& s : data["segments"]) {
    if (s.value("index", int64_t{0}) == index) return &s;
  }
  return nullptr;
}

const json* segment_of(const json& data, int64_t index) {
  // The cast only shares the search: contains is asked before operator[], so no key is inserted
  // into the const data.
  return segment_of(const_cast<json&>(data), index);
}

int64_t attempt_of(const Record& recording, int64_t index) {
  const json& attempts = member(recording.data, "_attempts");
  // JSON object keys are strings, hence to_string. A segment never started has no entry and gives
  // 0, so its first start is attempt 1.
  const json& n = member(attempts, std::to_string(index).c_str());
  return n.is_number_integer() ? n.get<int64_t>() : 0;
}

int64_t next_round(const Record& recording) {
  const json& rounds = member(recording.data, "_rounds");
  // The caller must save the number as _rounds along with the review: none stored gives 1, a
  // stored 3 gives 4.
  return rounds.is_number_integer() ? rounds.get<int64_t>() + 1 : 1;
}

Record save(Context& ctx, const Record& recording, const json& patch) {
  // The record passed in keeps its old data and version; callers must go on with the returned one.
  return ctx.records->update(recording.tenant_id, kRecordingKind, recording.id, patch);
}

std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  // A null or a value of another type gives an empty string, where json's own value() would throw.
  return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace vemo::cloud::main::recordings
