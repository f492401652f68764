#include "core/listen.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <fstream>

namespace vemo::cloud {

namespace {
// libsoup listens with a backlog of 10, which resets and stalls clients under a burst of sign-ins;
// take the system's maximum instead.
int listen_backlog() {
  std::ifstream in("/proc/sys/net/core/somaxconn");
  int value = 0;
  if (in >> value && value > 0) return value;
  return SOMAXCONN;
}

// A bound, listening socket for `addr`, or nothing with the reason in `error`.
GSocket* listening_socket(GSocketAddress* addr, GError** error) {
  GSocket* socket = g_socket_new(g_socket_address_get_family(addr), G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, error);
  if (!socket) return nullptr;
  g_socket_set_listen_backlog(socket, listen_backlog());
  if (!g_socket_bind(socket, addr, TRUE, error) || !g_socket_listen(socket, error)) {
    g_object_unref(socket);
    return nullptr;
  }
  return socket;
}

// After a failed accept (out of descriptors, say), try again a little later instead of spinning.
constexpr guint kAcceptRetryMs = 100;
constexpr guint kSweepSeconds = 5;

void destroy_source(GSource*& source) {
  if (!source) return;
  g_source_destroy(source);
  g_source_unref(source);
  source = nullptr;
}
}  // namespace

struct Acceptor::Waiting {
  Acceptor* owner;
  GSocket* socket;
  GSource* source;
  gint64 accepted_at;
};

Acceptor::Acceptor(SoupServer* server, GSocket* listening)
    : server_(server), socket_(G_SOCKET(g_object_ref(listening))), context_(g_main_context_ref_thread_default()) {
  g_socket_set_blocking(socket_, FALSE);
  watch_listening();
  sweep_ = g_timeout_source_new_seconds(kSweepSeconds);
  g_source_set_callback(sweep_, on_sweep, this, nullptr);
  g_source_attach(sweep_, context_);
}

Acceptor::~Acceptor() {
  destroy_source(incoming_);
  destroy_source(resume_);
  destroy_source(sweep_);
  while (!waiting_.empty()) close(*waiting_.begin());
  g_socket_close(socket_, nullptr);
  g_object_unref(socket_);
  g_main_context_unref(context_);
}

void Acceptor::watch_listening() {
  incoming_ = g_socket_create_source(socket_, G_IO_IN, nullptr);
  g_source_set_callback(incoming_, G_SOURCE_FUNC(on_incoming), this, nullptr);
  g_source_attach(incoming_, context_);
}

gboolean Acceptor::on_incoming(GSocket*, GIOCondition, gpointer self) {
  static_cast<Acceptor*>(self)->accept_all();
  return G_SOURCE_CONTINUE;
}

void Acceptor::accept_all() {
  for (;;) {
    GError* error = nullptr;
    GSocket* client = g_socket_accept(socket_, nullptr, &error);
    if (!client) {
      bool would_block = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      g_clear_error(&error);
      if (!would_block && !resume_) {
        destroy_source(incoming_);
        resume_ = g_timeout_source_new(kAcceptRetryMs);
        g_source_set_callback(resume_, on_resume, this, nullptr);
        g_source_attach(resume_, context_);
      }
      return;
    }
    g_socket_set_option(client, IPPROTO_TCP, TCP_NODELAY, TRUE, nullptr);
    auto* w = new Waiting{this, client, g_socket_create_source(client, G_IO_IN, nullptr), g_get_monotonic_time()};
    g_source_set_callback(w->source, G_SOURCE_FUNC(on_readable), w, nullptr);
    g_source_attach(w->source, context_);
    waiting_.insert(w);
  }
}

gboolean Acceptor::on_resume(gpointer self) {
  auto* acceptor = static_cast<Acceptor*>(self);
  g_source_unref(acceptor->resume_);
  acceptor->resume_ = nullptr;
  acceptor->watch_listening();
  acceptor->accept_all();
  return G_SOURCE_REMOVE;
}

gboolean Acceptor::on_readable(GSocket* socket, GIOCondition, gpointer data) {
  auto* w = static_cast<Waiting*>(data);
  char first;
  ssize_t n = ::recv(g_socket_get_fd(socket), &first, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    w->owner->hand_over(w);
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    w->owner->close(w);
  } else {
    return G_SOURCE_CONTINUE;
  }
  return G_SOURCE_REMOVE;
}

gboolean Acceptor::on_sweep(gpointer self) {
  auto* acceptor = static_cast<Acceptor*>(self);
  gint64 limit = g_get_monotonic_time() - gint64{kSilenceLimitSeconds} * G_USEC_PER_SEC;
  for (auto it = acceptor->waiting_.begin(); it != acceptor->waiting_.end();) {
    Waiting* w = *it++;
    if (w->accepted_at <= limit) acceptor->close(w);
  }
  return G_SOURCE_CONTINUE;
}

void Acceptor::hand_over(Waiting* w) {
  waiting_.erase(w);
  destroy_source(w->source);
  GSocketConnection* connection = g_socket_connection_factory_create_connection(w->socket);
  GSocketAddress* local = g_socket_get_local_address(w->socket, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(w->socket, nullptr);
  if (local && remote) {
    soup_server_accept_iostream(server_, G_IO_STREAM(connection), local, remote, nullptr);
  } else {
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
  }
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(connection);
  g_object_unref(w->socket);
  delete w;
}

void Acceptor::close(Waiting* w) {
  waiting_.erase(w);
  destroy_source(w->source);
  g_socket_close(w->socket, nullptr);
  g_object_unref(w->socket);
  delete w;
}

std::string listen_on(SoupServer* server, const std::string& address, std::string& origin,
                      std::unique_ptr<Acceptor>& acceptor) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) return "地址格式应为 主机:端口：" + address;
  std::string host = address.substr(0, colon);
  std::string port_text = address.substr(colon + 1);
  if (port_text.empty() || port_text.size() > 5 || port_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port_text) > 65535) {
    return "端口无效：" + address;
  }
  GSocketAddress* addr = g_inet_socket_address_new_from_string(host.c_str(), std::stoi(port_text));
  if (!addr) return "地址无效：" + address;
  GError* error = nullptr;
  GSocket* socket = listening_socket(addr, &error);
  g_object_unref(addr);
  if (!socket) {
    std::string why = "无法监听 " + address + "：" + (error ? error->message : "未知原因");
    g_clear_error(&error);
    return why;
  }
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
  g_object_unref(local);
  acceptor = std::make_unique<Acceptor>(server, socket);
  g_object_unref(socket);  // the acceptor holds its own reference
  origin = "http://" + host + ":" + std::to_string(port);
  return {};
}

}  // namespace vemo::cloud
