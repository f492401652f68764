#pragma once
// The server's listening sockets, and the acceptor that hands their connections to libsoup.

#include <libsoup/soup.h>

#include <memory>
#include <set>
#include <string>

namespace vemo::cloud {

// Accepts one listening socket's connections and hands each to its server once the first bytes of a
// request have arrived. libsoup 3.2 never releases a connection whose peer closes it before sending a
// byte (a browser's unused preconnect, or a kept-alive connection dropped between requests): its
// descriptor stays in CLOSE-WAIT for good. So a connection that closes, or stays silent for
// kSilenceLimitSeconds, before its first byte is closed here; and since the server then has no
// listener of its own, libsoup closes every connection after its response, so none sits idle.
// Lives on the thread-default main context of the thread that serves.
class Acceptor {
 public:
  static constexpr int kSilenceLimitSeconds = 30;

  Acceptor(SoupServer* server, GSocket* listening);
  ~Acceptor();
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  // Connections accepted whose first bytes have not arrived yet.
  size_t waiting() const { return waiting_.size(); }

 private:
  struct Waiting;
  static gboolean on_incoming(GSocket* socket, GIOCondition condition, gpointer self);
  static gboolean on_readable(GSocket* socket, GIOCondition condition, gpointer waiting);
  static gboolean on_sweep(gpointer self);
  static gboolean on_resume(gpointer self);
  void accept_all();
  void watch_listening();
  void hand_over(Waiting* w);
  void close(Waiting* w);

  SoupServer* server_;
  GSocket* socket_;
  GMainContext* context_;
  GSource* incoming_ = nullptr;
  GSource* resume_ = nullptr;
  GSource* sweep_ = nullptr;
  std::set<Waiting*> waiting_;
};

// Listens on "host:port" (port 0: a free one) with the system's largest backlog, sets `origin` to
// "http://host:port" and `acceptor` to what accepts its connections for `server`; returns the reason
// when it cannot, else "".
std::string listen_on(SoupServer* server, const std::string& address, std::string& origin,
                      std::unique_ptr<Acceptor>& acceptor);

}  // namespace vemo::cloud
