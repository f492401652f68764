#pragma once
// The database's tables, each created by the layer that owns it: the core's, then each service's in turn.

#include <span>

#include "core/db.h"

namespace vemo::cloud {

// One step of a layer's schema; never edit a shipped step, append a new one. `legacy_step` is where a
// database made while the whole service kept one list of steps had it (its index there), -1 for later ones.
struct SchemaStep {
  const char* sql;
  int legacy_step = -1;
};

struct LayerSchema {
  const char* layer;  // "iam", "main" …
  std::span<const SchemaStep> steps;
};

// Creates or upgrades the core's tables, then those of `services` in order, in one transaction.
void migrate(Db& db, std::span<const LayerSchema> services);

}  // namespace vemo::cloud
