#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/search/tenant_search.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMaxLimit = 20;
}  // namespace

Response search(Request& r) {
  std::string q = trim(r.query_value("q").value_or(""));
  if (q.empty()) throw errors::bad_query("q", "Required");
  int64_t limit = query_int(r, "limit", 5, 1, kMaxLimit);
  return Response::of({{"groups", search_groups(r.ctx, r.tenant_id, q, static_cast<size_t>(limit))}});
}

}  // namespace vemo::cloud::main
