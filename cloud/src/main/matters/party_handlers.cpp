#include "core/body.h"
#include "core/errors.h"
#include "main/materials/analyses.h"
#include "main/matters/containers.h"
#include "main/files/files.h"
#include "main/handlers.h"
#include "main/materials/materials.h"
#include "main/matters/party_extraction.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxAgents = 20;
const size_t kMaxRefs = 50;
const size_t kMaxExtractMaterials = 50;

// The keys of a party body that are present; `creating` makes name, role, side and type required.
json party_of(const json& body, bool creating) {
  Fields f(body);
  json out = json::object();
  auto set = [&](const char* key, const std::optional<std::string>& v) {
    if (v) out[key] = *v;
  };
  if (creating || body.contains("name")) set("name", f.line("name", true, 200));
  if (creating || body.contains("role")) {
    set("role", f.one_of("role",
                         {"plaintiff", "defendant", "third_party", "private_prosecutor", "applicant", "respondent", "appellant",
                          "appellee", "execution_applicant", "execution_respondent", "compensation_claimant",
                          "compensation_obligor", "other"},
                         true));
  }
  if (creating || body.contains("side")) set("side", f.one_of("side", {"ours", "opposing", "third", "neutral"}, true));
  if (creating || body.contains("entityType")) set("entityType", f.one_of("entityType", {"natural", "organization"}, true));
  if (body.contains("serviceAddress")) {
    const json& a = body["serviceAddress"];
    if (a.is_null()) {
      out["serviceAddress"] = nullptr;
    } else if (!a.is_object()) {
      f.add("serviceAddress", "Expected object");
    } else {
      Fields af(a, "serviceAddress");
      auto address = af.line("address", true, 300);
      auto phone = af.line("phone", false, 40);
      af.check();
      json v = {{"address", *address}};
      if (phone && !phone->empty()) v["phone"] = *phone;
      out["serviceAddress"] = v;
    }
  }
  if (body.contains("agents")) {
    const json& list = body["agents"];
    if (!list.is_array() || list.size() > kMaxAgents) {
      f.add("agents", list.is_array() ? "Too big: expected at most 20 items" : "Expected array");
    } else {
      json agents = json::array();
      for (size_t i = 0; i < list.size(); ++i) {
        Fields af(list[i], "agents." + std::to_string(i));
        auto name = af.line("name", true, 100);
        auto kind = af.one_of("kind", {"lawyer", "citizen", "relative", "staff"}, true);
        auto firm = af.line("firm", false, 200);
        af.check();
        json agent = {{"name", *name}, {"kind", *kind}};
        if (firm && !firm->empty()) agent["firm"] = *firm;
        agents.push_back(agent);
      }
      out["agents"] = agents;
    }
  }
  if (body.contains("details")) {
    if (body["details"].is_object()) {
      out["details"] = body["details"];
    } else {
      f.add("details", "Expected object");
    }
  }
  if (body.contains("sourceRefs")) {
    const json& refs = body["sourceRefs"];
    if (refs.is_array() && refs.size() <= kMaxRefs) {
      out["sourceRefs"] = refs;
    } else {
      f.add("sourceRefs", "Expected array of at most 50 items");
    }
  }
  f.check();
  if (creating) {
    if (!out.contains("agents")) out["agents"] = json::array();
    if (!out.contains("details")) out["details"] = json::object();
    if (!out.contains("sourceRefs")) out["sourceRefs"] = json::array();
  }
  return out;
}

json listed(const std::vector<Record>& parties) {
  json out = json::array();
  for (const auto& p : parties) out.push_back(p.to_json());
  return out;
}
}  // namespace

Response list_parties(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::read);
  return Response::of({{"parties", listed(parties_of(r.ctx, r.tenant_id, c.id))}});
}

Response create_party(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  json party = party_of(r.body_json(), true);
  return Response::of(add_party(r.ctx, r.tenant_id, c.id, party).to_json(), 201);
}

Response update_party(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  Record p = matter_record(r.ctx, r.tenant_id, kPartyKind, c.id, r.param("partyId"));
  int64_t version = version_of(r);
  json changes = party_of(r.body_json(), false);
  return Response::of(r.ctx.records->update(r.tenant_id, kPartyKind, p.id, changes, version).to_json());
}

Response delete_party(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  Record p = matter_record(r.ctx, r.tenant_id, kPartyKind, c.id, r.param("partyId"));
  // Soft: the record stays, kind "party", for the recycle bin to restore.
  r.ctx.records->remove(r.tenant_id, kPartyKind, p.id);
  return Response::empty();
}

Response reorder_matter_parties(Request& r) {
  Record m = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  const json& body = r.body_json();
  auto ids = f.texts("ids", true, 500, 64, true);
  f.check();
  // A repeated id is kept once by `texts`; the list must name each party exactly once.
  if (body["ids"].size() != ids->size()) {
    Fields dup(body);
    dup.add("ids", "Expected every party of the matter exactly once");
    dup.check();
  }
  return Response::of({{"parties", listed(reorder_parties(r.ctx, r.tenant_id, m.id, *ids))}});
}

Response extract_matter_parties(Request& r) {
  Record m = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  auto ids = f.texts("materialIds", true, kMaxExtractMaterials, 64);
  f.check();
  std::optional<std::string> role;
  if (m.data.contains("role") && m.data["role"].is_string()) role = m.data["role"].get<std::string>();
  json candidates = json::array();
  for (const std::string& id : *ids) {
    Record material = get_material(r.ctx, r.tenant_id, id);
    ContainerRef container = container_of(material);
    if (container.type != "matter" || container.id != m.id) throw errors::not_found();
    const std::string file_id = material.data.value("fileId", "");
    auto analysis = find_analysis(r.ctx, file_id);
    StoredFile file = get_file(r.ctx, r.tenant_id, file_id);
    if (!analysis || analysis->status != "completed" || !file.extracted_text) {
      throw errors::of(409, "MATERIAL_NOT_ANALYZED", "所选材料「" + material.data.value("title", "") +
                                                         "」还没解析完成，解析完成后再抽取");
    }
    merge_candidates(candidates, extract_parties(*file.extracted_text, role, material.id));
  }
  return Response::of({{"candidates", candidates}});
}

}  // namespace vemo::cloud::main
