#include "core/schema.h"

#include <algorithm>
#include <string>

namespace vemo::cloud {

namespace {
const SchemaStep kCoreSteps[] = {
    // Tenants' members, sessions, the generic records, idempotent answers, runs with their events, stored objects.
    {R"sql(
CREATE TABLE memberships (
  tenant_id TEXT NOT NULL REFERENCES tenants(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  role TEXT NOT NULL CHECK (role IN ('owner', 'admin', 'member')),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (tenant_id, user_id)
);
CREATE INDEX memberships_user ON memberships(user_id);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE records (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  tenant_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  container TEXT NOT NULL DEFAULT '',
  version INTEGER NOT NULL DEFAULT 1,
  data TEXT NOT NULL,
  lookup TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER
);
CREATE INDEX records_list ON records(tenant_id, kind, container, deleted_at, seq);
CREATE INDEX records_lookup ON records(kind, lookup);
CREATE TABLE idempotency (
  scope TEXT NOT NULL,
  key TEXT NOT NULL,
  status INTEGER NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (scope, key)
);
CREATE TABLE runs (
  id TEXT PRIMARY KEY,
  tenant_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  status TEXT NOT NULL,
  error_code TEXT,
  result TEXT,
  created_at INTEGER NOT NULL,
  finished_at INTEGER
);
CREATE TABLE run_events (
  run_id TEXT NOT NULL REFERENCES runs(id),
  seq INTEGER NOT NULL,
  type TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (run_id, seq)
);
CREATE TABLE objects (
  id TEXT PRIMARY KEY,
  size INTEGER NOT NULL,
  content_type TEXT NOT NULL,
  filename TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql",
     0},
    // The digest of each confirmed object.
    {R"sql(
CREATE TABLE IF NOT EXISTS object_digests (
  object_id TEXT PRIMARY KEY,
  sha256 TEXT NOT NULL
);
)sql",
     4},
};

int64_t legacy_version(Db& db) {
  auto st = db.query("PRAGMA user_version");
  st.step();
  return st.integer(0);
}

// The layer's version: its row, else (a database of the one list) the count of its steps that list held.
int64_t layer_version(Db& db, const LayerSchema& layer, int64_t legacy) {
  auto st = db.query("SELECT version FROM schema_versions WHERE layer = ?", std::string(layer.layer));
  if (st.step()) return st.integer(0);
  int64_t held = 0;
  for (const SchemaStep& step : layer.steps) {
    if (step.legacy_step >= 0 && step.legacy_step < legacy) ++held;
  }
  return held;
}

void migrate_layer(Db& db, const LayerSchema& layer, int64_t legacy) {
  const auto target = static_cast<int64_t>(layer.steps.size());
  int64_t version = layer_version(db, layer, legacy);
  for (int64_t v = version; v < target; ++v) db.exec(layer.steps[static_cast<size_t>(v)].sql);
  db.run("INSERT INTO schema_versions(layer, version) VALUES (?, ?) "
         "ON CONFLICT(layer) DO UPDATE SET version = excluded.version",
         std::string(layer.layer), std::max(version, target));
}
}  // namespace

void migrate(Db& db, std::span<const LayerSchema> services) {
  Tx tx(db);
  int64_t legacy = legacy_version(db);
  db.exec("CREATE TABLE IF NOT EXISTS schema_versions (layer TEXT PRIMARY KEY, version INTEGER NOT NULL)");
  migrate_layer(db, {"core", kCoreSteps}, legacy);
  for (const LayerSchema& layer : services) migrate_layer(db, layer, legacy);
  tx.commit();
}

}  // namespace vemo::cloud
