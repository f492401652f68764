#pragma once
// The main service's tables.

#include "core/schema.h"

namespace vemo::cloud::main {

LayerSchema schema();

}  // namespace vemo::cloud::main
