#pragma once
#include "core/db.h"

namespace vemo::cloud {
// Creates or upgrades the tables of the service's database.
void migrate(Db& db);
}  // namespace vemo::cloud
