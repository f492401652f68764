#include "main/overview/case_inputs.h"

#include "main/deadlines/events.h"
#include "main/materials/materials.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"
#include "main/tasks/tasks.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
Page everything() {
  Page p;
  p.size = 1000000;
  return p;
}

std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}
}  // namespace

CaseInputs case_inputs(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  CaseInputs in{get_matter(ctx, tenant_id, matter_id)};
  in.track = find_track(text_of(in.matter.data, "caseType"), text_of(in.matter.data, "role"));
  for (const json& e : event_page(ctx, tenant_id, matter_id, everything()).records) {
    if (member(e, "revokedAt").is_null()) in.events.push_back(e);
  }
  TaskFilter filter;
  filter.matter_id = matter_id;
  in.tasks = task_page(ctx, tenant_id, filter, everything()).records;
  // The listing is newest first; a material's number counts from the first one filed.
  json newest_first = material_page(ctx, tenant_id, {"matter", matter_id}, everything()).records;
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) in.materials.push_back(*it);
  for (const Record& p : parties_of(ctx, tenant_id, matter_id)) in.parties.push_back(p.to_json());
  for (const Record& n : matter_records(ctx, tenant_id, kNoteKind, matter_id)) in.notes.push_back(n.to_json());
  for (const Record& w : matter_records(ctx, tenant_id, kWorkRecordKind, matter_id)) in.records.push_back(w.to_json());
  return in;
}

std::string event_name(const json* track, const std::string& code) {
  if (track) {
    for (const json& e : track->at("events")) {
      if (e.value("code", "") == code) return e.value("name", code);
    }
  }
  return code;
}

}  // namespace vemo::cloud::main
