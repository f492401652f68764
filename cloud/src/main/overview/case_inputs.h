#pragma once
// What a matter holds, gathered once for the views derived from it (panorama, relations, AI snapshot, the
// case overview): its standing events, tasks, materials, parties, notes and work records.

#include <string>
#include <vector>

#include "core/records.h"

namespace vemo::cloud::main {

struct CaseInputs {
  Record matter;
  const json* track = nullptr;  // null when the track is not modelled
  json events = json::array();     // standing (not revoked), by occurredAt
  json tasks = json::array();      // as listed, by due date
  json materials = json::array();  // oldest first: material n of the case is materials[n - 1]
  json parties = json::array();    // in the service's order
  json notes = json::array();      // oldest first
  json records = json::array();    // work records, oldest first
};

CaseInputs case_inputs(Context& ctx, const std::string& tenant_id, const std::string& matter_id);

// The name of an event type in the track, else its code.
std::string event_name(const json* track, const std::string& code);

}  // namespace vemo::cloud::main
