#include "services.h"

#include "ai/routes.h"
#include "ai/speech_stream.h"
#include "core/pages.h"
#include "core/shipped.h"
#include "iam/routes.h"
#include "knowledge/library.h"
#include "knowledge/routes.h"
#include "main/documents/routes.h"
#include "main/tasks/reminders.h"
#include "main/recordings/processing.h"
#include "main/recordings/routes.h"
#include "main/routes.h"

namespace vemo::cloud {

void add_service_routes(Router& api) {
  add_routes(api, "", kPageRoutes);
  add_routes(api, "/api/iam", iam::kRoutes);
  add_routes(api, "/api/main", main::kRoutes);
  add_routes(api, "/api/main", main::documents::kRoutes);
  add_routes(api, "/api/main", main::recordings::kRoutes);
  add_routes(api, "/api/ai", ai::kRoutes);
  add_routes(api, "/api/ai", main::documents::kAiRoutes);
  add_routes(api, "/api/knowledge", knowledge::kRoutes);
}

void prepare_services(Context& ctx) {
  std::string error;
  ctx.statutes = knowledge::load_library(shipped_files(), error);
  if (!ctx.statutes) g_warning("statute library unreadable: %s", error.c_str());
  main::recordings::resume_processing(ctx);
}

void run_service_tick(Context& ctx) { main::fire_due_reminders(ctx); }

namespace {

class Sockets : public ServiceSockets {
 public:
  Sockets(SoupServer* api, Context& ctx) : speech_(ctx) { speech_.attach(api); }
  void shut_down() override { speech_.shut_down(); }
  size_t open() const override { return speech_.open(); }

 private:
  ai::SpeechStream speech_;
};

}  // namespace

std::unique_ptr<ServiceSockets> attach_service_sockets(SoupServer* api, Context& ctx) {
  return std::make_unique<Sockets>(api, ctx);
}

}  // namespace vemo::cloud
