#pragma once
// What the composition hands the server: every service's routes, tables, start-up and periodic work, and
// sockets. The core knows the services only through this table.

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/router.h"
#include "core/schema.h"

namespace vemo::cloud {

struct ServiceRoutes {
  std::string prefix;  // "/api/{service}", or "" for the pages outside /api
  std::span<const RouteEntry> table;
};

// The API's WebSocket endpoints, attached on the main context when the server starts. shut_down() ends
// every open connection; open() counts those whose close has not finished.
class ServiceSockets {
 public:
  virtual ~ServiceSockets() = default;
  virtual void shut_down() = 0;
  virtual size_t open() const = 0;
};

// How often the periodic work runs on the main context.
inline constexpr unsigned kPeriodicSeconds = 30;

struct ServiceTable {
  std::vector<ServiceRoutes> routes;
  std::vector<LayerSchema> schemas;  // migrated after the core's own, in this order
  std::vector<std::function<void(Context&)>> prepare;   // once, before serving
  std::vector<std::function<void(Context&)>> periodic;  // every kPeriodicSeconds
  std::function<std::unique_ptr<ServiceSockets>(SoupServer*, Context&)> sockets;  // may be empty
};

}  // namespace vemo::cloud
