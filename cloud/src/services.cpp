#include "services.h"

#include "core/pages.h"
#include "iam/routes.h"

namespace vemo::cloud {

void add_service_routes(Router& api) {
  add_routes(api, "", kPageRoutes);
  add_routes(api, "/api/iam", iam::kRoutes);
}

}  // namespace vemo::cloud
