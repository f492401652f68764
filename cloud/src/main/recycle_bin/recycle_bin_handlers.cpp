#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/recycle_bin/recycle_bin.h"

namespace vemo::cloud::main {

namespace {
constexpr int64_t kMaxEntries = 100;
}  // namespace

Response list_recycle_bin(Request& r) {
  int64_t limit = query_int(r, "limit", kMaxEntries, 1, kMaxEntries);
  auto type = r.query_value("type");
  if (type && type->empty()) type.reset();
  if (type && !is_bin_type(*type)) throw errors::bad_query("type", "Unknown type");
  return Response::of({{"entries", bin_entries(r.ctx, r.tenant_id, type, limit)}});
}

Response restore_from_recycle_bin(Request& r) {
  return Response::of(restore_from_bin(r.ctx, r.tenant_id, r.role, r.param("type"), r.param("id")));
}

}  // namespace vemo::cloud::main
