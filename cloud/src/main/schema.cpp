#include "main/schema.h"

namespace vemo::cloud::main {

namespace {
const SchemaStep kSteps[] = {
    // Tasks across a tenant's matters and workspaces, and each user's notifications in a tenant.
    {R"sql(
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
     2},
    // Each matter's events, and the reminders of tasks.
    {R"sql(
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
     3},
    // Uploaded files with their recognised text, the shared analysis of each file, and the chunks of each
    // material's text that question answering retrieves.
    {R"sql(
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
     4},
};
}  // namespace

LayerSchema schema() { return {"main", kSteps}; }

}  // namespace vemo::cloud::main
