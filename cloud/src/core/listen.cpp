#include "core/listen.h"

#include <sys/socket.h>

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
}  // namespace

std::string listen_on(SoupServer* server, const std::string& address, std::string& origin) {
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
  gboolean ok = socket && soup_server_listen_socket(server, socket, static_cast<SoupServerListenOptions>(0), &error);
  if (!ok) {
    std::string why = "无法监听 " + address + "：" + (error ? error->message : "未知原因");
    g_clear_error(&error);
    if (socket) g_object_unref(socket);
    return why;
  }
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
  g_object_unref(local);
  g_object_unref(socket);  // the server holds its own reference
  origin = "http://" + host + ":" + std::to_string(port);
  return {};
}

}  // namespace vemo::cloud
