// The WebSocket lent to the page for the speech stream: ws.connect opens it (only to the API origin's
// speech stream: its first frame carries the bearer token), ws.send writes frames, ws.close closes
// with 1000; what the server sends is pushed on the channel "ws:<id>".
#include "shell/net/ws_facility.h"

#include <libsoup/soup.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "bridge/command_args.h"
#include "bridge/shell_texts.h"
#include "lib/text/base64.h"
#include "lib/text/utf8.h"
#include "shell/glib_handle.h"
#include "shell/net/network_scope.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

// libsoup refuses incoming messages above 128 KiB by default.
constexpr guint64 kMaxIncomingMessage = 16 * 1024 * 1024;
constexpr gushort kCloseNormal = 1000;
constexpr gushort kCloseGoingAway = 1001;
constexpr gushort kCloseAbnormal = 1006;

constexpr char kUnknownSocketText[] = "语音连接不存在或已关闭";

struct Sockets;

// What a socket's signal handlers need; freed when the handlers are disconnected.
struct SignalContext {
  std::weak_ptr<Sockets> sockets;
  std::uint64_t id = 0;
};

struct Socket {
  GObjectHandle<SoupWebsocketConnection> connection;
  gulong message_handler = 0;
  gulong closed_handler = 0;
};

struct Sockets {
  PushFn push;
  std::map<std::uint64_t, Socket> open;
  std::map<std::uint64_t, GObjectHandle<GCancellable>> connecting;
};

std::string channel(std::uint64_t id) { return "ws:" + std::to_string(id); }

// Sends the close frame and lets the connection finish its closing handshake on its own: it keeps a
// reference until "closed", because dropping the last one would cut the connection without a close.
void close_detached(Socket socket, gushort code) {
  SoupWebsocketConnection* connection = socket.connection.release();
  // A connection that completed after its request was dropped never had handlers.
  if (socket.message_handler != 0) g_signal_handler_disconnect(connection, socket.message_handler);
  if (socket.closed_handler != 0) g_signal_handler_disconnect(connection, socket.closed_handler);
  if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_CLOSED) {
    g_object_unref(connection);
    return;
  }
  g_signal_connect(connection, "closed", G_CALLBACK(+[](SoupWebsocketConnection* closed, gpointer) {
                     g_object_unref(closed);
                   }),
                   nullptr);
  if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_close(connection, code, nullptr);
  }
}

void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
  const auto* context = static_cast<SignalContext*>(data);
  auto sockets = context->sockets.lock();
  if (!sockets) return;
  gsize size = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(message, &size));
  if (type == SOUP_WEBSOCKET_DATA_TEXT) {
    sockets->push(channel(context->id), json{{"kind", "text"}, {"data", std::string(reinterpret_cast<const char*>(bytes), size)}});
  } else {
    sockets->push(channel(context->id), json{{"kind", "binary"}, {"data", encode_base64(std::span(bytes, size))}});
  }
}

// The other side closed, or the connection broke (no close code: reported as 1006).
void on_closed(SoupWebsocketConnection* connection, gpointer data) {
  const auto* context = static_cast<SignalContext*>(data);
  auto sockets = context->sockets.lock();
  if (!sockets) return;
  const std::uint64_t id = context->id;
  const gushort received = soup_websocket_connection_get_close_code(connection);
  const auto it = sockets->open.find(id);
  if (it == sockets->open.end()) return;
  // Disconnecting the handlers frees `context`: nothing of it is used below.
  Socket socket = std::move(it->second);
  sockets->open.erase(it);
  g_signal_handler_disconnect(connection, socket.message_handler);
  g_signal_handler_disconnect(connection, socket.closed_handler);
  sockets->push(channel(id), json{{"kind", "close"}, {"code", received == 0 ? kCloseAbnormal : received}});
}

struct ConnectRequest {
  std::weak_ptr<Sockets> sockets;
  std::uint64_t id = 0;
  std::function<void(Reply)> reply;
};

void on_connected(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ConnectRequest> request(static_cast<ConnectRequest*>(data));
  GError* error = nullptr;
  auto connection = adopt(soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error));
  auto sockets = request->sockets.lock();
  const bool wanted = sockets && sockets->connecting.erase(request->id) == 1;
  if (!connection) {
    request->reply(Reply::failure("语音服务连接失败：" + std::string(error ? error->message : "")));
    g_clear_error(&error);
    return;
  }
  if (!wanted) {
    request->reply(Reply::failure("语音服务连接失败：连接已取消"));
    return close_detached(Socket{std::move(connection), 0, 0}, kCloseGoingAway);
  }
  soup_websocket_connection_set_max_incoming_payload_size(connection.get(), kMaxIncomingMessage);

  // The reply goes first and the handlers are connected right after, in this same callback: the
  // connection reads nothing before the main loop runs again, so no push precedes the id.
  request->reply(Reply::success(request->id));
  const auto destroy = [](gpointer context, GClosure*) { delete static_cast<SignalContext*>(context); };
  Socket socket;
  socket.message_handler = g_signal_connect_data(connection.get(), "message", G_CALLBACK(on_message),
                                                 new SignalContext{sockets, request->id}, destroy, GConnectFlags{});
  socket.closed_handler = g_signal_connect_data(connection.get(), "closed", G_CALLBACK(on_closed),
                                                new SignalContext{sockets, request->id}, destroy, GConnectFlags{});
  socket.connection = std::move(connection);
  sockets->open.emplace(request->id, std::move(socket));
}

class WsFacility final : public LentFacility {
 public:
  WsFacility(const AppContext& context, PushFn push) : api_(context.api_origin) {
    sockets_->push = std::move(push);
    session_ = adopt(soup_session_new());
  }

  ~WsFacility() override { page_unloaded(); }

  void handle(std::string_view operation, const nlohmann::json& args, std::function<void(Reply)> reply) override {
    const std::string command = "ws." + std::string(operation);
    CommandArgs read(command, args);
    if (operation == "connect") {
      const std::string url = read.text("url");
      if (!read) return reply(Reply::failure(read.failure()));
      return connect(url, std::move(reply));
    }
    const std::uint64_t id = read.positive_integer("id");
    if (operation == "close") {
      if (!read) return reply(Reply::failure(read.failure()));
      const auto it = sockets_->open.find(id);
      if (it != sockets_->open.end()) {
        Socket socket = std::move(it->second);
        sockets_->open.erase(it);
        close_detached(std::move(socket), kCloseNormal);
      }
      return reply(Reply::success(nullptr));
    }
    if (operation == "send") {
      const std::string kind = read.text("kind");
      const std::string data = read.text("data");
      if (!read) return reply(Reply::failure(read.failure()));
      return send(command, id, kind, data, std::move(reply));
    }
    reply(Reply::failure(not_allowed_text(command)));
  }

  void page_unloaded() override {
    for (auto& [id, cancellable] : sockets_->connecting) g_cancellable_cancel(cancellable.get());
    sockets_->connecting.clear();
    auto open = std::move(sockets_->open);
    sockets_->open.clear();
    for (auto& [id, socket] : open) close_detached(std::move(socket), kCloseGoingAway);
  }

 private:
  void connect(const std::string& url, std::function<void(Reply)> reply) {
    const UriHandle uri = parse_network_url(url);
    if (!speech_socket_allows(uri.get(), api_)) return reply(Reply::failure("不允许连接该地址：" + url));
    SoupMessage* message = soup_message_new_from_uri(SOUP_METHOD_GET, uri.get());
    if (!message) return reply(Reply::failure("不允许连接该地址：" + url));
    const auto owned_message = adopt(message);
    const std::uint64_t id = next_id_++;
    GCancellable* cancellable = g_cancellable_new();
    sockets_->connecting.emplace(id, adopt(cancellable));
    soup_session_websocket_connect_async(session_.get(), message, nullptr, nullptr, G_PRIORITY_DEFAULT, cancellable,
                                         on_connected, new ConnectRequest{sockets_, id, std::move(reply)});
  }

  void send(const std::string& command, std::uint64_t id, const std::string& kind, const std::string& data,
            std::function<void(Reply)> reply) {
    SoupWebsocketDataType type;
    BytesHandle bytes;
    if (kind == "text") {
      if (!is_valid_utf8(data)) return reply(Reply::failure(bad_argument_text(command, "data", "不是有效的 UTF-8 文本")));
      type = SOUP_WEBSOCKET_DATA_TEXT;
      bytes.reset(g_bytes_new(data.data(), data.size()));
    } else if (kind == "binary") {
      auto decoded = decode_base64_strict(data);
      if (!decoded) return reply(Reply::failure(bad_argument_text(command, "data", decoded.error())));
      type = SOUP_WEBSOCKET_DATA_BINARY;
      bytes.reset(g_bytes_new(decoded->data(), decoded->size()));
    } else {
      return reply(Reply::failure(bad_argument_text(command, "kind", "应为 \"text\" 或 \"binary\"")));
    }
    const auto it = sockets_->open.find(id);
    if (it == sockets_->open.end() ||
        soup_websocket_connection_get_state(it->second.connection.get()) != SOUP_WEBSOCKET_STATE_OPEN) {
      return reply(Reply::failure(kUnknownSocketText));
    }
    soup_websocket_connection_send_message(it->second.connection.get(), type, bytes.get());
    reply(Reply::success(nullptr));
  }

  Origin api_;
  GObjectHandle<SoupSession> session_;
  std::shared_ptr<Sockets> sockets_ = std::make_shared<Sockets>();
  std::uint64_t next_id_ = 1;
};

}  // namespace

std::unique_ptr<LentFacility> make_ws_facility(const AppContext& context, PushFn push) {
  return std::make_unique<WsFacility>(context, std::move(push));
}

}  // namespace vemo::shell
