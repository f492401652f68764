#pragma once
// The interview prompts after each processed segment, from the intake checklist of the consultation:
// {asOfSegment, missing [{title, why}] (facts the client has not told yet), risks [{title, why}]
// (the checklist's risk cues, the limitation cue where the cause has one)}.

#include <cstdint>

#include "core/http.h"

namespace vemo::cloud::main::recordings {

// Over the segments 1..as_of of the transcript; `year` is the current year in China.
json hints_of(const json& transcript, int64_t as_of, int year);

}  // namespace vemo::cloud::main::recordings
