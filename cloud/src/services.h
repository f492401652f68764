#pragma once
// Each cloud service adds its routes to the API's table.

#include "router.h"

namespace vemo::cloud {

void add_iam_routes(Router& router);

}  // namespace vemo::cloud
