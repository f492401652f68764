#include "core/records.h"

#include "core/errors.h"
#include "core/util.h"

namespace vemo::cloud {

json Record::to_json() const {
  json out = json::object();
  for (auto it = data.begin(); it != data.end(); ++it) {
    if (it.key().empty() || it.key()[0] != '_') out[it.key()] = it.value();
  }
  out["id"] = id;
  out["version"] = version;
  out["createdAt"] = iso_instant(created_at);
  out["updatedAt"] = iso_instant(updated_at);
  if (deleted_at) out["deletedAt"] = iso_instant(*deleted_at);
  return out;
}

namespace {
const char* kColumns = "id, tenant_id, kind, container, version, data, created_at, updated_at, deleted_at";

Record read(const Stmt& st) {
  Record r;
  r.id = st.text(0);
  r.tenant_id = st.text(1);
  r.kind = st.text(2);
  r.container = st.text(3);
  r.version = st.integer(4);
  r.data = json::parse(st.text(5));
  r.created_at = st.integer(6);
  r.updated_at = st.integer(7);
  r.deleted_at = st.opt_integer(8);
  return r;
}
}  // namespace

Record Records::create(const std::string& tenant_id, const std::string& kind, const std::string& container,
                       json data, std::optional<std::string> lookup) {
  Record r;
  r.id = new_uuid();
  r.tenant_id = tenant_id;
  r.kind = kind;
  r.container = container;
  r.data = data.is_object() ? std::move(data) : json::object();
  r.created_at = r.updated_at = ctx_.clock.now_ms();
  ctx_.db.conn().run(
      "INSERT INTO records(id, tenant_id, kind, container, version, data, lookup, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)",
      r.id, tenant_id, kind, container, dump(r.data), lookup, r.created_at, r.updated_at);
  return r;
}

std::optional<Record> Records::find(const std::string& tenant_id, const std::string& kind,
                                    const std::string& id) const {
  auto st = ctx_.db.conn().query(std::string("SELECT ") + kColumns +
                                     " FROM records WHERE tenant_id = ? AND kind = ? AND id = ? AND deleted_at IS NULL",
                                 tenant_id, kind, id);
  if (!st.step()) return std::nullopt;
  return read(st);
}

Record Records::get(const std::string& tenant_id, const std::string& kind, const std::string& id) const {
  auto r = find(tenant_id, kind, id);
  if (!r) throw errors::not_found();
  return *r;
}

std::optional<Record> Records::find_by_lookup(const std::string& kind, const std::string& lookup) const {
  auto st = ctx_.db.conn().query(
      std::string("SELECT ") + kColumns + " FROM records WHERE kind = ? AND lookup = ? AND deleted_at IS NULL", kind,
      lookup);
  if (!st.step()) return std::nullopt;
  return read(st);
}

Record Records::update(const std::string& tenant_id, const std::string& kind, const std::string& id,
                       const json& patch, std::optional<int64_t> expected_version) {
  Db& db = ctx_.db.conn();
  Tx tx(db);
  Record r = get(tenant_id, kind, id);
  if (expected_version && *expected_version != r.version) throw errors::version_conflict();
  if (patch.is_object()) r.data.update(patch);
  r.version += 1;
  r.updated_at = ctx_.clock.now_ms();
  db.run("UPDATE records SET data = ?, version = ?, updated_at = ? WHERE id = ?", dump(r.data), r.version,
         r.updated_at, r.id);
  tx.commit();
  return r;
}

Record Records::replace(const std::string& tenant_id, const std::string& kind, const std::string& id, json data,
                        std::optional<int64_t> expected_version) {
  Db& db = ctx_.db.conn();
  Tx tx(db);
  Record r = get(tenant_id, kind, id);
  if (expected_version && *expected_version != r.version) throw errors::version_conflict();
  json next = data.is_object() ? std::move(data) : json::object();
  for (auto it = r.data.begin(); it != r.data.end(); ++it) {
    if (!it.key().empty() && it.key()[0] == '_') next[it.key()] = it.value();
  }
  r.data = std::move(next);
  r.version += 1;
  r.updated_at = ctx_.clock.now_ms();
  db.run("UPDATE records SET data = ?, version = ?, updated_at = ? WHERE id = ?", dump(r.data), r.version,
         r.updated_at, r.id);
  tx.commit();
  return r;
}

void Records::remove(const std::string& tenant_id, const std::string& kind, const std::string& id) {
  Db& db = ctx_.db.conn();
  db.run("UPDATE records SET deleted_at = ?, version = version + 1 WHERE tenant_id = ? AND kind = ? AND id = ? AND "
         "deleted_at IS NULL",
         ctx_.clock.now_ms(), tenant_id, kind, id);
  if (db.changes() == 0) throw errors::not_found();
}

std::optional<Record> Records::find_deleted(const std::string& tenant_id, const std::string& kind,
                                            const std::string& id) const {
  auto st = ctx_.db.conn().query(
      std::string("SELECT ") + kColumns +
          " FROM records WHERE tenant_id = ? AND kind = ? AND id = ? AND deleted_at IS NOT NULL",
      tenant_id, kind, id);
  if (!st.step()) return std::nullopt;
  return read(st);
}

Record Records::restore(const std::string& tenant_id, const std::string& kind, const std::string& id) {
  Db& db = ctx_.db.conn();
  Tx tx(db);
  auto r = find_deleted(tenant_id, kind, id);
  if (!r) throw errors::not_found();
  r->deleted_at.reset();
  r->version += 1;
  r->updated_at = ctx_.clock.now_ms();
  db.run("UPDATE records SET deleted_at = NULL, version = ?, updated_at = ? WHERE id = ?", r->version, r->updated_at,
         r->id);
  tx.commit();
  return *r;
}

Record Records::move(const std::string& tenant_id, const std::string& kind, const std::string& id,
                     const std::string& container, std::optional<std::string> lookup) {
  Db& db = ctx_.db.conn();
  Tx tx(db);
  Record r = get(tenant_id, kind, id);
  r.container = container;
  r.version += 1;
  r.updated_at = ctx_.clock.now_ms();
  db.run("UPDATE records SET container = ?, lookup = ?, version = ?, updated_at = ? WHERE id = ?", container, lookup,
         r.version, r.updated_at, r.id);
  tx.commit();
  return r;
}

namespace {
const char* kListWhere = " FROM records WHERE tenant_id = ? AND kind = ? AND container = ? AND deleted_at IS NULL";

// One page of a container's live records in `order` (a fixed ORDER BY clause).
Listing page_in_order(Db& db, const std::string& tenant_id, const std::string& kind, const std::string& container,
                      const Page& page, const char* order) {
  Listing out;
  auto count = db.query(std::string("SELECT count(*)") + kListWhere, tenant_id, kind, container);
  count.step();
  out.total = count.integer(0);
  auto st = db.query(std::string("SELECT ") + kColumns + kListWhere + order + " LIMIT ? OFFSET ?", tenant_id, kind,
                     container, page.size, page.offset());
  while (st.step()) out.records.push_back(read(st).to_json());
  return out;
}

const char* kByUpdate = " ORDER BY updated_at DESC, seq DESC";
}  // namespace

Listing Records::list(const std::string& tenant_id, const std::string& kind, const std::string& container,
                      const Page& page, bool newest_first) const {
  return page_in_order(ctx_.db.conn(), tenant_id, kind, container, page,
                       newest_first ? " ORDER BY seq DESC" : " ORDER BY seq ASC");
}

Listing Records::list_recent(const std::string& tenant_id, const std::string& kind, const std::string& container,
                             const Page& page) const {
  return page_in_order(ctx_.db.conn(), tenant_id, kind, container, page, kByUpdate);
}

std::vector<Record> Records::all_recent(const std::string& tenant_id, const std::string& kind) const {
  auto st = ctx_.db.conn().query(std::string("SELECT ") + kColumns +
                                     " FROM records WHERE tenant_id = ? AND kind = ? AND deleted_at IS NULL" + kByUpdate,
                                 tenant_id, kind);
  std::vector<Record> out;
  while (st.step()) out.push_back(read(st));
  return out;
}

Response idempotent(Request& r, const std::string& key, const std::function<Response()>& produce) {
  std::string scope = r.route + "|" + r.tenant_id + "|" + r.user_id;
  for (const auto& [name, value] : r.params) scope += "|" + value;
  Db& db = r.ctx.db.conn();
  auto st = db.query("SELECT status, body FROM idempotency WHERE scope = ? AND key = ?", scope, key);
  if (st.step()) {
    Response replay;
    replay.status = static_cast<int>(st.integer(0));
    replay.body = st.text(1);
    if (replay.status == 204) replay.content_type.clear();
    return replay;
  }
  Response first = produce();
  if (!first.work && !first.stream && first.status >= 200 && first.status < 300) {
    db.run("INSERT OR IGNORE INTO idempotency(scope, key, status, body, created_at) VALUES (?, ?, ?, ?, ?)", scope,
           key, first.status, first.body, r.ctx.clock.now_ms());
  }
  return first;
}

}  // namespace vemo::cloud
