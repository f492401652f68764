#include "services.h"

#include "ai/routes.h"
#include "core/pages.h"
#include "iam/routes.h"
#include "main/reminders.h"
#include "main/routes.h"

namespace vemo::cloud {

void add_service_routes(Router& api) {
  add_routes(api, "", kPageRoutes);
  add_routes(api, "/api/iam", iam::kRoutes);
  add_routes(api, "/api/main", main::kRoutes);
  add_routes(api, "/api/ai", ai::kRoutes);
}

void run_service_tick(Context& ctx) { main::fire_due_reminders(ctx); }

}  // namespace vemo::cloud
