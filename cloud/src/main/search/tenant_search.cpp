#include "main/search/tenant_search.h"

#include <optional>
#include <set>
#include <vector>

#include "core/records.h"
#include "main/materials/analyses.h"
#include "main/documents/documents.h"
#include "main/documents/redline.h"
#include "main/documents/sections.h"
#include "main/catalogue/tracks.h"
#include "main/deadlines/events.h"
#include "main/deadlines/proceedings.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"
#include "main/search/search.h"
#include "main/workbench/live_content.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

namespace {
// One searchable record: the texts it is found by, in the order their lines are tried.
struct Candidate {
  std::string id;
  std::string title;
  std::vector<std::string> texts;
  json container;  // {type, id}, or null for cases and workspaces
};

std::string text_of(const json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The live records of `kind` whose container is live, newest update first, with their container:
// `filed` records name it in their data (materials, documents), the others hold its bare id.
std::vector<std::pair<Record, json>> contained(Context& ctx, const std::string& tenant_id, const char* kind, bool filed) {
  std::string container = filed ? "json_extract(r.data, '$.containerType'), json_extract(r.data, '$.containerId')"
                                 : "(SELECT c.kind FROM records c WHERE c.id = r.container), r.container";
  auto st = ctx.db.conn().query(
      "SELECT r.id, " + container + " FROM records r WHERE r.tenant_id = ? AND r.kind = ? AND r.deleted_at IS NULL AND" +
          (filed ? live::kFiledInLiveContainer : live::kRecordInLiveContainer) + "ORDER BY r.updated_at DESC, r.seq DESC",
      tenant_id, kind);
  std::vector<std::pair<Record, json>> out;
  while (st.step()) {
    out.emplace_back(ctx.records->get(tenant_id, kind, st.text(0)), json{{"type", st.text(1)}, {"id", st.text(2)}});
  }
  return out;
}

std::vector<Candidate> matters(Context& ctx, const std::string& tenant_id) {
  std::vector<Candidate> out;
  for (const Record& m : all_matters(ctx, tenant_id)) {
    Candidate c{m.id, text_of(m.data, "title"),
                {text_of(m.data, "title"), text_of(m.data, "caseNo"), text_of(m.data, "court")}, nullptr};
    // A case is known by the case numbers of its proceedings too (first instance, appeal, enforcement).
    const json* track = find_track(text_of(m.data, "caseType"), text_of(m.data, "role"));
    for (const json& p : proceedings_of(track, standing_events(ctx, tenant_id, m.id))) {
      if (p.value("caseNumber", json()).is_string()) c.texts.push_back(p["caseNumber"].get<std::string>());
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Candidate> workspaces(Context& ctx, const std::string& tenant_id) {
  std::vector<Candidate> out;
  for (const Record& w : ctx.records->all_recent(tenant_id, kWorkspaceKind)) {
    out.push_back({w.id, text_of(w.data, "title"), {text_of(w.data, "title")}, nullptr});
  }
  return out;
}

// Found by title, then by the text of the current version.
std::vector<Candidate> documents_of(Context& ctx, const std::string& tenant_id) {
  std::vector<Candidate> out;
  for (const auto& [doc, container] : contained(ctx, tenant_id, documents::kDocumentKind, true)) {
    Candidate c{doc.id, text_of(doc.data, "title"), {text_of(doc.data, "title")}, container};
    Record version = documents::current_version(ctx, tenant_id, doc);
    for (const json& s : member(version.data, "sections")) {
      c.texts.push_back(documents::content_text(member(s, "content")));
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Found by title, then by the summary of its analysis.
std::vector<Candidate> materials(Context& ctx, const std::string& tenant_id) {
  std::vector<Candidate> out;
  for (const auto& [m, container] : contained(ctx, tenant_id, "material", true)) {
    Candidate c{m.id, text_of(m.data, "title"), {text_of(m.data, "title")}, container};
    auto analysis = find_analysis(ctx, text_of(m.data, "fileId"));
    if (analysis && analysis->summary) c.texts.push_back(*analysis->summary);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Candidate> notes(Context& ctx, const std::string& tenant_id) {
  std::vector<Candidate> out;
  for (const auto& [n, container] : contained(ctx, tenant_id, kNoteKind, false)) {
    std::string text = text_of(n.data, "text");
    out.push_back({n.id, documents::first_line(text), {text}, container});  // notes have no title
  }
  return out;
}

std::vector<Candidate> work_records(Context& ctx, const std::string& tenant_id) {
  std::vector<Candidate> out;
  for (const auto& [r, container] : contained(ctx, tenant_id, kWorkRecordKind, false)) {
    out.push_back({r.id, text_of(r.data, "description"), {text_of(r.data, "description")}, container});
  }
  return out;
}

std::optional<std::string> snippet_of(const Candidate& c, const std::string& q, MatchKind kind) {
  for (const std::string& text : c.texts) {
    if (auto line = matching_line(text, q, kind)) return line;
  }
  return std::nullopt;
}

json hits_of(const std::vector<Candidate>& candidates, const std::string& q, size_t limit) {
  json hits = json::array();
  std::set<std::string> found;
  for (MatchKind kind : {MatchKind::substring, MatchKind::bigram}) {
    for (const Candidate& c : candidates) {
      if (hits.size() >= limit) return hits;
      if (found.count(c.id)) continue;
      auto snippet = snippet_of(c, q, kind);
      if (!snippet) continue;
      found.insert(c.id);
      json hit = {{"id", c.id}, {"title", c.title}, {"snippet", *snippet}, {"matchedBy", "keyword"}};
      if (!c.container.is_null()) hit["container"] = c.container;
      hits.push_back(std::move(hit));
    }
  }
  return hits;
}
}  // namespace

json search_groups(Context& ctx, const std::string& tenant_id, const std::string& query, size_t limit) {
  return {{"matter", hits_of(matters(ctx, tenant_id), query, limit)},
          {"workspace", hits_of(workspaces(ctx, tenant_id), query, limit)},
          {"document", hits_of(documents_of(ctx, tenant_id), query, limit)},
          {"material", hits_of(materials(ctx, tenant_id), query, limit)},
          {"note", hits_of(notes(ctx, tenant_id), query, limit)},
          {"record", hits_of(work_records(ctx, tenant_id), query, limit)}};
}

}  // namespace vemo::cloud::main
