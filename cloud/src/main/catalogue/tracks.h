#pragma once
// Procedure tracks: the pairs of case type and role, and the models shipped for some of them
// (data/tracks/{caseType}-{role}.json).

#include <string>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main {

// [{caseType, role}] for every case type and role, modelled or not.
json track_pairs();
// The shipped model of a pair: caseType, role, name, version, initialStage, stages, events; nullptr when the
// pair is not modelled.
const json* find_track(std::string_view case_type, std::string_view role);

// "民事" and the like, and "原告" / "被告"; empty for a value outside the lists.
std::string case_type_label(std::string_view case_type);
std::string role_label(std::string_view role);

}  // namespace vemo::cloud::main
