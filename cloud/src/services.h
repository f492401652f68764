#pragma once
// The API's services. Adding one: a folder beside iam/ with routes.h/.cpp (the table), handlers and
// model files, then one line in services.cpp and its sources in cloud/CMakeLists.txt.

#include <libsoup/soup.h>

#include <memory>

#include "core/context.h"
#include "core/router.h"

namespace vemo::cloud {

// Every service's table under "/api/{service}", and the pages outside /api.
void add_service_routes(Router& api);

// What the services read once at start (the statute library).
void prepare_services(Context& ctx);

// What the services do on their own, every `kServiceTickSeconds` on the main context: due reminders fire.
inline constexpr unsigned kServiceTickSeconds = 30;
void run_service_tick(Context& ctx);

// The API's WebSocket endpoints (the speech stream), attached on the main context when the server
// starts. shut_down() ends every open connection; open() counts those whose close has not finished.
class ServiceSockets {
 public:
  virtual ~ServiceSockets() = default;
  virtual void shut_down() = 0;
  virtual size_t open() const = 0;
};
std::unique_ptr<ServiceSockets> attach_service_sockets(SoupServer* api, Context& ctx);

}  // namespace vemo::cloud
