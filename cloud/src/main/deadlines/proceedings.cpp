/*
 * Folds a matter's standing events, oldest first, into a list of proceedings. The last entry is
 * the open one: each event may move its stage, open a new entry after it, or fill in its case
 * number and court. Revoking an event needs no repair here, because the list is built afresh from
 * the events given.
 */
#include "main/deadlines/proceedings.h"

#include <algorithm>

#include "core/util.h"

namespace vemo::cloud::main {

namespace {
// The instance a stage belongs to; empty for stages outside one (prelitigation, closed).
std::string instance_of(const std::string& stage) {
  size_t dot = stage.rfind('.');
  return dot == std::string::npos ? std::string() : stage.substr(dot + 1);
}

// Missing, non-text and blank values all give null, so they cannot overwrite a number or court
// already known.
json text_of(const json& payload, const char* key) {
  if (!payload.is_object()) return nullptr;
  auto it = payload.find(key);
  if (it == payload.end() || !it->is_string() || trim(it->get<std::string>()).empty()) return nullptr;
  return trim(it->get<std::string>());
}
}  // namespace

json proceedings_of(const json* track, const std::vector<StandingEvent>& given) {
  json out = json::array();
  if (!track) return out;
  std::vector<StandingEvent> events = given;
  // Stable, so events of the same day keep the order they were given in.
  std::stable_sort(events.begin(), events.end(),
                   [](const StandingEvent& a, const StandingEvent& b) { return a.occurred_at < b.occurred_at; });
  std::string instance;
  for (const auto& e : events) {
    const json* type = nullptr;
    for (const auto& t : track->at("events")) {
      if (t.at("code") == e.code) type = &t;
    }
    // An event whose type is not in the track is skipped whole, its court and case number
    // included.
    if (!type) continue;
    std::string stage = type->value("stage", "");
    if (!stage.empty()) {
      std::string next = instance_of(stage);
      // Prelitigation followed by a first-instance stage stays one proceeding, as `instance` is
      // still empty; a second-instance stage then opens number 2. A stage without an instance,
      // such as closed, only updates the current entry.
      bool opens = out.empty() || (!next.empty() && !instance.empty() && next != instance);
      if (opens) {
        out.push_back({{"sequence", out.size() + 1}, {"stage", stage}, {"caseNumber", nullptr}, {"courtName", nullptr}});
      }
      out.back()["stage"] = stage;
      if (!next.empty()) instance = next;
    }
    // Before the first staged event there is no entry that could take the number or court.
    if (out.empty()) continue;
    // A later event's value replaces an earlier one within the same proceeding.
    if (json number = text_of(e.payload, "docketNo"); !number.is_null()) out.back()["caseNumber"] = number;
    if (json court = text_of(e.payload, "court"); !court.is_null()) out.back()["courtName"] = court;
  }
  return out;
}

}  // namespace vemo::cloud::main
