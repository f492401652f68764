#pragma once
// Confirming a recording's review: the case it creates (or the one it supplements) receives the parties
// (one of each name and side), the checked fact events with the deadline tasks they derive, a material
// "录音整理" with the transcript, the pinned note and the follow-ups as tasks, in one transaction.

#include "core/records.h"

namespace vemo::cloud::main::recordings {

// {matterId, outcome {summary {tasks {create}}}} (the deadline tasks created). RECORDING_CONFIRMED,
// RECORDING_NOT_READY or RECORDING_CONFLICT (409) before anything; DRAFT_INCOMPLETE (422, field
// matter.{key} or candidates.{i}.{key}) or EVIDENCE_INVALID (422, field candidates.{i}) for the body.
json confirm_recording(Context& ctx, const Record& recording, const json& body);

}  // namespace vemo::cloud::main::recordings
