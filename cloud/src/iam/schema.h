#pragma once
// The iam service's tables.

#include "core/schema.h"

namespace vemo::cloud::iam {

LayerSchema schema();

}  // namespace vemo::cloud::iam
