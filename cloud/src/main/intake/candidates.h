#pragma once
// The candidate events of an intake draft: keyed when extracted, trimmed by the lawyer, and checked before
// they are recorded.

#include <string>
#include <vector>

#include "core/http.h"
#include "main/deadlines/events.h"

namespace vemo::cloud::main {

// The extraction's candidates, each with an `itemKey` unique within the draft (`round` counts extractions).
json keyed_candidates(const json& extracted, int64_t round);
// The list a change sends: candidates of the draft's own item keys only, each at most once (VALIDATION_FAILED
// otherwise), as sent.
json changed_candidates(const json& sent, const json& current);
// EVIDENCE_INVALID (422, field candidates.{i}.evidence) for the first candidate quoting text the narrative
// does not hold.
void check_evidence(const json& candidates, const std::string& source_text);
// The events the candidates record, checked as POST /events checks them; DRAFT_INCOMPLETE (422) names a
// candidate without an event type of the track or without a date.
std::vector<NewEvent> events_of(const json& candidates, const json& track);

}  // namespace vemo::cloud::main
