#pragma once
// Loopback servers and a main loop for the lent facilities' tests: everything runs on the default
// main context, as in the program.

#include <libsoup/soup.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell/assets/app_config.h"
#include "shell/lent_facility.h"

namespace vemo::shell::testing_support {

// Runs the default main context until `done` holds; false when the generous limit passed first.
inline bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool expired = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  return done();
}

// Lets pending events run for a moment (used only to show that something does NOT happen).
inline void run_for(std::chrono::milliseconds span) {
  bool over = false;
  g_timeout_add(static_cast<guint>(span.count()), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &over);
  while (!over) g_main_context_iteration(nullptr, TRUE);
}

// A reply that may still be on its way.
struct PendingReply {
  std::shared_ptr<std::optional<Reply>> slot = std::make_shared<std::optional<Reply>>();
  bool arrived() const { return slot->has_value(); }
  const Reply& get() const { return **slot; }
};

inline PendingReply start(LentFacility& facility, std::string_view operation, const nlohmann::json& args) {
  PendingReply pending;
  facility.handle(operation, args, [slot = pending.slot](Reply reply) {
    EXPECT_FALSE(slot->has_value()) << "answered twice";
    *slot = std::move(reply);
  });
  return pending;
}

// Calls an operation and waits for its answer.
inline Reply call(LentFacility& facility, std::string_view operation, const nlohmann::json& args) {
  PendingReply pending = start(facility, operation, args);
  EXPECT_TRUE(run_until([&] { return pending.arrived(); })) << "no answer to " << operation;
  return pending.arrived() ? pending.get() : Reply::failure("(no answer)");
}

// A SoupServer on 127.0.0.1 with a free port; counts the requests that reach it.
class LoopbackServer {
 public:
  LoopbackServer() : server_(soup_server_new(nullptr, nullptr)) {
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      ADD_FAILURE() << "listen: " << error->message;
      g_error_free(error);
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    g_signal_connect(server_, "request-started", G_CALLBACK(+[](SoupServer*, SoupServerMessage*, gpointer count) {
                       ++*static_cast<int*>(count);
                     }),
                     &requests_);
  }
  ~LoopbackServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  using Handler = std::function<void(SoupServerMessage*, const std::string& path)>;
  void on(const char* path, Handler handler) {
    auto* owned = new Handler(std::move(handler));
    soup_server_add_handler(
        server_, path,
        [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
          (*static_cast<Handler*>(data))(message, path);
        },
        owned, [](gpointer data) { delete static_cast<Handler*>(data); });
  }

  SoupServer* server() const { return server_; }
  unsigned port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return origin() + path; }
  int requests() const { return requests_; }

 private:
  SoupServer* server_;
  unsigned port_ = 0;
  int requests_ = 0;
};

// A bare TCP listener on 127.0.0.1: answers each connection's first request head with a fixed text and
// then only reads, so that `closed()` tells exactly when the client closed its end.
class RawServer {
 public:
  explicit RawServer(std::string answer) : state_(std::make_shared<State>()) {
    state_->answer = std::move(answer);
    service_ = g_socket_service_new();
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    GError* error = nullptr;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                       G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error)) {
      ADD_FAILURE() << "listen: " << error->message;
      g_error_free(error);
    } else {
      port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
    g_object_unref(address);
    g_object_unref(loopback);
    g_signal_connect_data(service_, "incoming", G_CALLBACK(&RawServer::on_incoming), new std::shared_ptr<State>(state_),
                          [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<State>*>(data); },
                          GConnectFlags{});
    g_socket_service_start(service_);
  }
  ~RawServer() {
    g_cancellable_cancel(state_->cancellable);
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool connected() const { return state_->connection != nullptr; }
  bool closed() const { return state_->closed; }

 private:
  struct State {
    std::string answer;
    std::string received;
    bool answered = false;
    bool closed = false;
    char buffer[4096];
    GSocketConnection* connection = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    ~State() {
      if (connection) g_object_unref(connection);
      g_object_unref(cancellable);
    }
  };
  using Holder = std::shared_ptr<State>;

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
    const Holder& state = *static_cast<Holder*>(data);
    if (state->connection) return FALSE;  // one connection per test
    state->connection = G_SOCKET_CONNECTION(g_object_ref(connection));
    read_more(state);
    return TRUE;
  }

  static void read_more(const Holder& state) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(state->connection));
    g_input_stream_read_async(in, state->buffer, sizeof state->buffer, G_PRIORITY_DEFAULT, state->cancellable,
                              &RawServer::on_read, new Holder(state));
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Holder> holder(static_cast<Holder*>(data));
    State& state = **holder;
    GError* error = nullptr;
    const gssize size = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled) return;
    if (size <= 0) {
      state.closed = true;
      return;
    }
    state.received.append(state.buffer, static_cast<std::size_t>(size));
    if (!state.answered && state.received.find("\r\n\r\n") != std::string::npos) {
      state.answered = true;
      GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(state.connection));
      EXPECT_TRUE(g_output_stream_write_all(out, state.answer.data(), state.answer.size(), nullptr, nullptr, nullptr));
    }
    read_more(*holder);
  }

  std::shared_ptr<State> state_;
  GSocketService* service_ = nullptr;
  unsigned port_ = 0;
};

// A context whose two origins are the given servers' (or any origin text).
inline AppContext context_for(const std::string& api, const std::string& store) {
  AppContext context;
  context.api_origin = *parse_origin(api);
  context.object_store_origin = *parse_origin(store);
  return context;
}

// A port on which nothing listens (bound once, then released).
inline unsigned closed_port() {
  GSocketListener* listener = g_socket_listener_new();
  const guint16 port = g_socket_listener_add_any_inet_port(listener, nullptr, nullptr);
  g_socket_listener_close(listener);
  g_object_unref(listener);
  return port;
}

inline void respond(SoupServerMessage* message, unsigned status, const std::string& body,
                    const char* type = "text/plain") {
  soup_server_message_set_status(message, status, nullptr);
  if (!body.empty() || status != 204) {
    soup_server_message_set_response(message, type, SOUP_MEMORY_COPY, body.data(), body.size());
  }
}

}  // namespace vemo::shell::testing_support
