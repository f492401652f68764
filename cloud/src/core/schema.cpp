#include "core/schema.h"

namespace vemo::cloud {

namespace {
// One entry per schema version; never edit a shipped entry, append a new one.
const char* const kSteps[] = {
    R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  personal_tenant_id TEXT,
  profile TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE tenants (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('personal', 'team')),
  version INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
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
CREATE TABLE email_codes (
  verification_id TEXT PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  purpose TEXT NOT NULL,
  code_hash TEXT,
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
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
    // Personal tenants made before they took their owner's name: the name, else the address's local part.
    R"sql(
UPDATE tenants SET name = (
  SELECT COALESCE(NULLIF(trim(json_extract(u.profile, '$.name'), ' ' || char(9, 10, 11, 12, 13)), ''), substr(u.email, 1, instr(u.email, '@') - 1))
  FROM users u WHERE u.personal_tenant_id = tenants.id)
WHERE type = 'personal' AND name = '个人空间' AND EXISTS (SELECT 1 FROM users u WHERE u.personal_tenant_id = tenants.id);
)sql",
    // Tasks across a tenant's matters and workspaces, and each user's notifications in a tenant.
    R"sql(
CREATE TABLE IF NOT EXISTS tasks (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  tenant_id TEXT NOT NULL,
  matter_id TEXT,
  workspace_id TEXT,
  status TEXT NOT NULL,
  due_at TEXT,
  version INTEGER NOT NULL DEFAULT 1,
  data TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER
);
CREATE INDEX IF NOT EXISTS tasks_due ON tasks(tenant_id, deleted_at, due_at);
CREATE TABLE IF NOT EXISTS notifications (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  tenant_id TEXT NOT NULL,
  user_id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('reminder', 'daily_report', 'system')),
  title TEXT NOT NULL,
  body TEXT,
  ref_type TEXT,
  ref_id TEXT,
  created_at INTEGER NOT NULL,
  read_at INTEGER
);
CREATE INDEX IF NOT EXISTS notifications_user ON notifications(tenant_id, user_id, created_at);
)sql",
    // Each matter's events, and the reminders of tasks.
    R"sql(
CREATE TABLE IF NOT EXISTS events (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  tenant_id TEXT NOT NULL,
  matter_id TEXT NOT NULL,
  type TEXT NOT NULL,
  occurred_at TEXT NOT NULL,
  payload TEXT,
  created_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX IF NOT EXISTS events_matter ON events(tenant_id, matter_id, occurred_at, seq);
CREATE TABLE IF NOT EXISTS reminders (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  tenant_id TEXT NOT NULL,
  matter_id TEXT,
  task_id TEXT NOT NULL,
  offset_days INTEGER NOT NULL,
  fire_at INTEGER NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('pending', 'sent')),
  created_at INTEGER NOT NULL,
  sent_at INTEGER
);
CREATE INDEX IF NOT EXISTS reminders_task ON reminders(task_id);
CREATE INDEX IF NOT EXISTS reminders_due ON reminders(status, fire_at);
CREATE INDEX IF NOT EXISTS reminders_matter ON reminders(tenant_id, matter_id, fire_at);
)sql",
    // Uploaded files with their recognised text, the shared analysis of each file, and the chunks of each
    // material's text that question answering retrieves.
    R"sql(
CREATE TABLE IF NOT EXISTS object_digests (
  object_id TEXT PRIMARY KEY,
  sha256 TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS files (
  id TEXT PRIMARY KEY,
  tenant_id TEXT NOT NULL,
  filename TEXT NOT NULL,
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  sha256 TEXT,
  confirmed_at INTEGER,
  ocr_status TEXT NOT NULL DEFAULT 'pending',
  ocr_error TEXT,
  extracted_text TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS analyses (
  file_id TEXT PRIMARY KEY,
  status TEXT NOT NULL,
  error TEXT,
  category TEXT,
  summary TEXT,
  overview TEXT,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS material_index (
  material_id TEXT PRIMARY KEY,
  status TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS material_chunks (
  material_id TEXT NOT NULL,
  ordinal INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY (material_id, ordinal)
);
)sql",
};
}  // namespace

void migrate(Db& db) {
  Tx tx(db);
  auto st = db.query("PRAGMA user_version");
  st.step();
  int64_t version = st.integer(0);
  const int64_t target = static_cast<int64_t>(sizeof kSteps / sizeof kSteps[0]);
  for (int64_t v = version; v < target; ++v) db.exec(kSteps[v]);
  if (version < target) db.exec("PRAGMA user_version = " + std::to_string(target));
  tx.commit();
}

}  // namespace vemo::cloud
