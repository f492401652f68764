#pragma once
// The checks a new event passes before it is recorded, shared by POST /events and the intake drafts that
// record events on confirmation.

#include <optional>
#include <string>

#include "core/body.h"

namespace vemo::cloud::main {

// Dates of events lie within a lawyer's working life; the rules add at most a few years to them.
bool plausible(const std::optional<std::string>& date);
// The track's event type of that code, or null.
const json* event_type_of(const json& track, const std::string& code);
// The payload against the event type's schema: known keys only, required ones given, each of its type.
// Fields `f` reads `payload`; problems are named `prefix`.key.
void check_payload(Fields& f, const json& payload, const json& schema, const std::string& prefix = "payload");
// The payload as stored: trimmed texts, blank ones left out.
json stored_payload(const json& payload);

}  // namespace vemo::cloud::main
