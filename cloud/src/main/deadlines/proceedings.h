#pragma once
// A matter's proceedings (first instance, second instance, enforcement …) as its standing events show them.
// An event type's `stage` moves the matter to that stage; a stage of another instance (the last dot-segment
// of its code: first_instance, second_instance, enforcement …) starts the next proceeding. Case number and
// court come from the payloads (`docketNo`, `court`) of the proceeding's events.

#include <vector>

#include "core/http.h"
#include "main/deadlines/deadlines.h"

namespace vemo::cloud::main {

// [{sequence, stage, caseNumber, courtName}], oldest first; empty without a track or without staged events.
json proceedings_of(const json* track, const std::vector<StandingEvent>& events);

}  // namespace vemo::cloud::main
