#include "core/server.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "core/dispatch.h"
#include "core/guard.h"
#include "core/listen.h"
#include "core/objstore.h"
#include "core/pages.h"
#include "core/private_file.h"
#include "core/records.h"
#include "core/runlog.h"
#include "core/schema.h"

namespace vemo::cloud {

namespace fs = std::filesystem;

namespace {

// 32 random bytes, made on the first start.
std::string load_secret(const fs::path& dir) {
  fs::path file = dir / "secret.key";
  if (auto secret = read_private_file(file); secret && secret->size() == 32) return *secret;
  std::string secret(32, '\0');
  randombytes_buf(secret.data(), secret.size());
  write_private_file(file, secret);
  return secret;
}

// How long a stop waits for the speech connections to finish their closing handshake.
constexpr guint kSocketCloseWaitMs = 2000;

gboolean on_flag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// Tells every open socket the service is stopping, and lets their close frames go out and come back.
void close_sockets(GMainContext* main, ServiceSockets& sockets) {
  sockets.shut_down();
  bool waited_enough = false;
  GSource* limit = g_timeout_source_new(kSocketCloseWaitMs);
  g_source_set_callback(limit, on_flag, &waited_enough, nullptr);
  g_source_attach(limit, main);
  while (sockets.open() > 0 && !waited_enough) g_main_context_iteration(main, TRUE);
  g_source_destroy(limit);
  g_source_unref(limit);
}

struct Periodic {
  Context* ctx;
  const ServiceTable* services;
};

gboolean on_tick(gpointer data) {
  auto* periodic = static_cast<Periodic*>(data);
  for (const auto& work : periodic->services->periodic) {
    run_guarded("the periodic work", [&] { work(*periodic->ctx); });
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

Context::Context(Options o)
    : options(std::move(o)),
      db((fs::create_directories(options.data_dir), options.data_dir / "cloud.db")),
      outbox(options.data_dir / "outbox.jsonl") {}

Context::~Context() = default;

Server::Server(Options options, ServiceTable services) : services_(std::move(services)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  fs::create_directories(options.data_dir);
  ::chmod(options.data_dir.c_str(), 0700);
  if (options.web_dir) options.web_dir = fs::absolute(*options.web_dir);
  ctx_ = std::make_unique<Context>(std::move(options));
  ctx_->secret = load_secret(ctx_->options.data_dir);
  migrate(ctx_->db.conn(), services_.schemas);
  main_ = g_main_context_new();
  ctx_->main = main_;
  ctx_->jobs = std::make_unique<JobQueue>(main_, std::max(1, ctx_->options.workers));
  ctx_->background = std::make_unique<JobQueue>(main_, 1);
  ctx_->records = std::make_unique<Records>(*ctx_);
  ctx_->runs = std::make_unique<RunLog>(*ctx_);
  ctx_->store = std::make_unique<ObjectStore>(*ctx_);

  add_routes(api_, "", kPageRoutes);
  for (const ServiceRoutes& routes : services_.routes) add_routes(api_, routes.prefix, routes.table);
  for (const auto& prepare : services_.prepare) prepare(*ctx_);
  add_routes(store_, "", kStoreRoutes);
}

Server::~Server() {
  stop();
  // Workers first (they may still post to the main context), then what they use.
  ctx_->background.reset();
  ctx_->jobs.reset();
  ctx_->runs.reset();
  ctx_->store.reset();
  ctx_->records.reset();
  g_main_context_unref(main_);
}

void Server::start() {
  if (running_) return;
  std::promise<std::string> ready;
  auto result = ready.get_future();
  thread_ = std::thread([this, &ready] { serve(ready); });
  try {
    std::string failure = result.get();
    if (!failure.empty()) throw std::runtime_error(failure);
  } catch (...) {
    thread_.join();
    throw;
  }
  running_ = true;
}

void Server::stop() {
  if (!running_) return;
  GMainLoop* loop = loop_;
  run_on_main([loop] { g_main_loop_quit(loop); });
  thread_.join();
  running_ = false;
}

void Server::run_on_main(std::function<void()> fn) {
  std::promise<void> done;
  auto waited = done.get_future();
  ctx_->jobs->post([&] {
    fn();
    done.set_value();
  });
  waited.get();
}


void Server::serve(std::promise<std::string>& ready) {
  g_main_context_push_thread_default(main_);
  loop_ = g_main_loop_new(main_, FALSE);
  Listener api_listener{ctx_.get(), &api_, false};
  Listener store_listener{ctx_.get(), &store_, true};
  SoupServer* api = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, "server-header", "vemo-cloud", nullptr));
  SoupServer* store =
      SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, "server-header", "vemo-cloud", nullptr));
  soup_server_add_early_handler(api, nullptr, on_early, &api_listener, nullptr);
  soup_server_add_handler(api, nullptr, on_request, &api_listener, nullptr);
  soup_server_add_early_handler(store, nullptr, on_early, &store_listener, nullptr);
  soup_server_add_handler(store, nullptr, on_request, &store_listener, nullptr);

  std::unique_ptr<ServiceSockets> sockets = services_.sockets ? services_.sockets(api, *ctx_) : nullptr;

  std::unique_ptr<Acceptor> api_acceptor;
  std::unique_ptr<Acceptor> store_acceptor;
  std::string failure = listen_on(api, ctx_->options.api_listen, ctx_->api_origin, api_acceptor);
  if (failure.empty()) failure = listen_on(store, ctx_->options.store_listen, ctx_->store_origin, store_acceptor);
  bool ok = failure.empty();
  ready.set_value(failure);
  Periodic periodic{ctx_.get(), &services_};
  GSource* tick = g_timeout_source_new_seconds(kPeriodicSeconds);
  g_source_set_callback(tick, on_tick, &periodic, nullptr);
  g_source_attach(tick, main_);
  if (ok) g_main_loop_run(loop_);
  g_source_destroy(tick);
  g_source_unref(tick);
  if (sockets) close_sockets(main_, *sockets);
  sockets.reset();

  api_acceptor.reset();
  store_acceptor.reset();
  soup_server_disconnect(api);
  soup_server_disconnect(store);
  g_object_unref(api);
  g_object_unref(store);
  // Let pending sources of the finished connections run down.
  while (g_main_context_iteration(main_, FALSE)) {
  }
  g_main_loop_unref(loop_);
  loop_ = nullptr;
  g_main_context_pop_thread_default(main_);
}

}  // namespace vemo::cloud
