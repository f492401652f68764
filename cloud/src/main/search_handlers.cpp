#include <set>

#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/matters.h"
#include "main/search.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMaxLimit = 20;

// A matter is found by its title, its case number or its court, by substring before pairs; the snippet is
// the line that matched.
std::optional<std::string> matter_snippet(const Record& m, const std::string& q, MatchKind kind) {
  for (const char* key : {"title", "caseNo", "court"}) {
    auto it = m.data.find(key);
    if (it == m.data.end() || !it->is_string()) continue;
    if (auto line = matching_line(it->get_ref<const std::string&>(), q, kind)) return line;
  }
  return std::nullopt;
}

// Substring hits first, then pair hits, each newest update first; at most `limit`.
json matter_hits(Context& ctx, const std::string& tenant_id, const std::string& q, size_t limit) {
  auto matters = all_matters(ctx, tenant_id);
  json hits = json::array();
  std::set<std::string> found;
  for (MatchKind kind : {MatchKind::substring, MatchKind::bigram}) {
    for (const Record& m : matters) {
      if (hits.size() >= limit) return hits;
      if (found.count(m.id)) continue;
      auto snippet = matter_snippet(m, q, kind);
      if (!snippet) continue;
      found.insert(m.id);
      hits.push_back({{"id", m.id}, {"title", m.data.value("title", "")}, {"snippet", *snippet}, {"matchedBy", "keyword"}});
    }
  }
  return hits;
}
}  // namespace

Response search(Request& r) {
  std::string q = trim(r.query_value("q").value_or(""));
  if (q.empty()) throw errors::bad_query("q", "Required");
  int64_t limit = query_int(r, "limit", 5, 1, kMaxLimit);
  return Response::of({{"groups", {{"matter", matter_hits(r.ctx, r.tenant_id, q, static_cast<size_t>(limit))}}}});
}

}  // namespace vemo::cloud::main
