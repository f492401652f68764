#pragma once
// The processing of a recording on the job worker: each segment is decoded, checked for sound and
// transcribed (its subtitle track when it has one, else the tones engine), then its hints are written;
// a finished recording whose segments are all ready is merged into its review. Every step writes its
// result to the record and checks that it is still wanted, so a repeated or late step changes nothing,
// and what was under way when the stand-in stopped starts again at the next start.

#include <cstdint>

#include "core/records.h"

namespace vemo::cloud::main::recordings {

// Starts (again) the processing of one registered segment: status "transcribing", error cleared.
Record start_segment(Context& ctx, const Record& recording, int64_t index);
// A finished ("processing") recording: "failed" with the first failed segment's error, or "ready" with
// its review once every segment is ready; otherwise unchanged.
Record settle(Context& ctx, const Record& recording);
// Restarts the segments left transcribing or extracting and settles the finished recordings.
void resume_processing(Context& ctx);

}  // namespace vemo::cloud::main::recordings
