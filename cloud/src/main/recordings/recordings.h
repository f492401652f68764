#pragma once
// Intake recordings: an interview recorded (or uploaded) in segments, each transcribed on the job worker,
// then merged into a review (brief and fact candidates) that a confirmation turns into a case. Records of
// kind "intake_recording" of the tenant; status recording → processing → ready | failed → confirmed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"

namespace vemo::cloud::main::recordings {

inline constexpr const char* kRecordingKind = "intake_recording";
inline constexpr int64_t kMaxSegments = 100;

// 503 INTAKE_RECORDING_UNAVAILABLE unless the stand-in runs a speech engine.
void require_available(const Context& ctx);

Record create_recording(Context& ctx, const std::string& tenant_id, const std::optional<std::string>& matter_id);
Record get_recording(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404
// Newest first, of one status or all.
Listing recording_page(Context& ctx, const std::string& tenant_id, const std::optional<std::string>& status,
                       const Page& page);
// Recordings with segments still to process: tenant and id of each (for a restart).
std::vector<std::pair<std::string, std::string>> unfinished_recordings(Context& ctx);

// The segment of that index in the recording's data, or null.
json* segment_of(json& data, int64_t index);
const json* segment_of(const json& data, int64_t index);
// How many times a segment's processing was started: a job's result counts only for the latest start.
int64_t attempt_of(const Record& recording, int64_t index);

// The number of the next extraction, which is the version of the review it gives.
int64_t next_round(const Record& recording);

// Writes the changed keys of `data` (the whole data may be passed); moves the version.
Record save(Context& ctx, const Record& recording, const json& patch);

std::string text_of(const json& data, const char* key);

}  // namespace vemo::cloud::main::recordings
