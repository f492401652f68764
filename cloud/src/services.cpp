#include "services.h"

#include "ai/main_port.h"
#include "ai/routes.h"
#include "ai/speech_stream.h"
#include "core/shipped.h"
#include "iam/routes.h"
#include "iam/schema.h"
#include "knowledge/library.h"
#include "knowledge/routes.h"
#include "main/ai_port.h"
#include "main/documents/routes.h"
#include "main/recordings/processing.h"
#include "main/recordings/routes.h"
#include "main/routes.h"
#include "main/schema.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud {

namespace {

class Sockets : public ServiceSockets {
 public:
  Sockets(SoupServer* api, Context& ctx) : speech_(ctx) { speech_.attach(api); }
  void shut_down() override { speech_.shut_down(); }
  size_t open() const override { return speech_.open(); }

 private:
  ai::SpeechStream speech_;
};

void load_statutes(Context& ctx) {
  std::string error;
  ctx.statutes = knowledge::load_library(shipped_files(), error);
  if (!ctx.statutes) g_warning("statute library unreadable: %s", error.c_str());
}

}  // namespace

ServiceTable compose_services() {
  main::connect_ai(ai::main_port());
  ServiceTable table;
  table.routes = {{"/api/iam", iam::kRoutes},
                  {"/api/main", main::kRoutes},
                  {"/api/main", main::documents::kRoutes},
                  {"/api/main", main::recordings::kRoutes},
                  {"/api/ai", ai::kRoutes},
                  {"/api/ai", main::documents::kAiRoutes},
                  {"/api/knowledge", knowledge::kRoutes}};
  table.schemas = {iam::schema(), main::schema()};
  table.prepare = {load_statutes, main::recordings::resume_processing};
  table.periodic = {[](Context& ctx) { main::fire_due_reminders(ctx); }};
  table.sockets = [](SoupServer* api, Context& ctx) -> std::unique_ptr<ServiceSockets> {
    return std::make_unique<Sockets>(api, ctx);
  };
  return table;
}

}  // namespace vemo::cloud
