#include "iam/schema.h"

namespace vemo::cloud::iam {

namespace {
const SchemaStep kSteps[] = {
    // Accounts, tenants and e-mail codes.
    {R"sql(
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
CREATE TABLE email_codes (
  verification_id TEXT PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  purpose TEXT NOT NULL,
  code_hash TEXT,
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
)sql",
     0},
    // Personal tenants made before they took their owner's name: the name, else the address's local part.
    {R"sql(
UPDATE tenants SET name = (
  SELECT COALESCE(NULLIF(trim(json_extract(u.profile, '$.name'), ' ' || char(9, 10, 11, 12, 13)), ''), substr(u.email, 1, instr(u.email, '@') - 1))
  FROM users u WHERE u.personal_tenant_id = tenants.id)
WHERE type = 'personal' AND name = '个人空间' AND EXISTS (SELECT 1 FROM users u WHERE u.personal_tenant_id = tenants.id);
)sql",
     1},
};
}  // namespace

LayerSchema schema() { return {"iam", kSteps}; }

}  // namespace vemo::cloud::iam
