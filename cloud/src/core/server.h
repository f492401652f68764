#pragma once
// The stand-in cloud: the API server and the object-store server on one main context.
// It serves the services of the table it is given. Tests construct it in-process (port 0), may add
// their own routes before start(), and stop it.

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/context.h"
#include "core/router.h"
#include "core/service_table.h"

namespace vemo::cloud {

class Server {
 public:
  Server(Options options, ServiceTable services);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  Context& context() { return *ctx_; }
  Router& api_routes() { return api_; }
  Router& store_routes() { return store_; }

  // Binds both addresses and serves on a thread of its own; throws std::runtime_error with the reason
  // (an address in use, for example) when it cannot.
  void start();
  void stop();

  const std::string& api_url() const { return ctx_->api_origin; }
  const std::string& store_url() const { return ctx_->store_origin; }

  // Runs `fn` on the main context and waits for it (tests use it to touch the service's state).
  void run_on_main(std::function<void()> fn);

 private:
  void serve(std::promise<std::string>& ready);

  ServiceTable services_;
  std::unique_ptr<Context> ctx_;
  GMainContext* main_ = nullptr;
  GMainLoop* loop_ = nullptr;
  Router api_;
  Router store_;
  std::thread thread_;
  bool running_ = false;
};

}  // namespace vemo::cloud
