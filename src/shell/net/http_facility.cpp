// The HTTP client lent to the page: http.fetch makes a request record (scope checked, nothing sent),
// http.send sends it and follows redirects itself, http.read_body hands the body over chunk by chunk
// as it arrives, http.cancel / http.cancel_body drop it. Everything runs on the thread-default main
// context through libsoup's asynchronous calls.
#include "shell/net/http_facility.h"

#include <libsoup/soup.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "bridge/command_args.h"
#include "lib/text/base64.h"
#include "lib/text/utf8.h"
#include "shell/glib_handle.h"
#include "shell/net/fetch_request.h"
#include "shell/net/network_scope.h"

namespace vemo::shell {
namespace {

using nlohmann::ordered_json;

constexpr unsigned kMaxRedirects = 20;
constexpr gsize kChunkLimit = 256 * 1024;
// libsoup allows 2 connections per host by default: too few for several long event streams beside
// uploads and ordinary calls to the same API host.
constexpr int kMaxConnections = 64;
constexpr int kMaxConnectionsPerHost = 32;

constexpr char kCancelledText[] = "请求已取消";
constexpr char kUnknownRequestText[] = "请求不存在或已结束";
constexpr char kBusyText[] = "该请求正在处理另一项操作";

std::string transport_failure_text(std::string_view reason) {
  return "网络连接失败（fetch failed）：" + std::string(reason);
}

struct Exchange;
using Exchanges = std::map<std::uint64_t, std::shared_ptr<Exchange>>;

struct Scope {
  Origin api;
  Origin object_store;
};

// One request from fetch to its release. Async callbacks keep it alive through a shared pointer of
// their own; `open` turns false once it is released (cancelled, failed or read to the end), after
// which a late callback only cleans up.
struct Exchange {
  std::uint64_t rid = 0;
  FetchRequest request;
  unsigned redirects = 0;
  GObjectHandle<SoupSession> session;
  GObjectHandle<GCancellable> cancellable{g_cancellable_new()};
  GObjectHandle<SoupMessage> message;
  GObjectHandle<GInputStream> body;
  bool sent = false;
  bool body_ended = false;  // a response that has no body (HEAD, 204, 205, 304): its stream is closed at once
  bool open = true;
  std::function<void(Reply)> pending;  // the send or read_body waiting for its answer
  std::weak_ptr<Exchanges> registry;
  std::shared_ptr<const Scope> scope;
};

using Holder = std::shared_ptr<Exchange>;

void close_quietly(GObjectHandle<GInputStream> stream) {
  if (!stream) return;
  // An unread rest of the body is skipped and the connection dropped; the async close never waits.
  g_input_stream_close_async(
      stream.get(), G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        g_input_stream_close_finish(G_INPUT_STREAM(source), result, nullptr);
      },
      nullptr);
}

void answer(Exchange& exchange, Reply reply) {
  auto pending = std::move(exchange.pending);
  exchange.pending = nullptr;
  if (pending) pending(std::move(reply));
}

// Releases the request: a waiting operation gets `failure`, the body stream is closed (now, or by the
// callback of the read still under way), and the rid is forgotten.
void release(Exchange& exchange, const std::string& failure, bool operation_in_flight) {
  if (!exchange.open) return;
  exchange.open = false;
  g_cancellable_cancel(exchange.cancellable.get());
  answer(exchange, Reply::failure(failure));
  if (!operation_in_flight) close_quietly(std::move(exchange.body));
  if (auto registry = exchange.registry.lock()) registry->erase(exchange.rid);
}

// Header bytes reach the page as a browser presents them, one character per byte (Latin-1): a value
// that is not ASCII then still makes a valid Response instead of failing the whole request.
std::string byte_string(const char* bytes) { return latin1_to_utf8(bytes ? bytes : ""); }

ordered_json response_head(Exchange& exchange) {
  SoupMessage* message = exchange.message.get();
  ordered_json headers = ordered_json::array();
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    headers.push_back(ordered_json::array({byte_string(name), byte_string(value)}));
  }
  return ordered_json{{"status", soup_message_get_status(message)},
                      {"statusText", byte_string(soup_message_get_reason_phrase(message))},
                      // As fetch reports it: without the fragment, which never left the page.
                      {"url", url_text(exchange.request.url.get(), G_URI_HIDE_FRAGMENT)},
                      {"headers", std::move(headers)}};
}

void send_hop(const Holder& exchange);

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Holder> holder(static_cast<Holder*>(data));
  Exchange& exchange = **holder;
  GError* error = nullptr;
  auto stream = adopt(soup_session_send_finish(SOUP_SESSION(source), result, &error));
  if (!exchange.open) {
    g_clear_error(&error);
    close_quietly(std::move(stream));
    return;
  }
  if (!stream) {
    const std::string reason = error ? error->message : "";
    g_clear_error(&error);
    return release(exchange, transport_failure_text(reason), false);
  }

  const unsigned status = soup_message_get_status(exchange.message.get());
  const char* location =
      soup_message_headers_get_one(soup_message_get_response_headers(exchange.message.get()), "Location");
  if (!is_followed_redirect(status) || location == nullptr) {
    // A response without a body is not read by the page; closing it now returns the connection.
    const bool no_body = exchange.request.method == "HEAD" || status == 204 || status == 205 || status == 304;
    if (no_body) {
      close_quietly(std::move(stream));
      exchange.body_ended = true;
    } else {
      exchange.body = std::move(stream);
    }
    return answer(exchange, Reply::success(response_head(exchange)));
  }

  close_quietly(std::move(stream));
  if (exchange.redirects == kMaxRedirects) return release(exchange, "重定向次数过多（fetch failed）", false);
  UriHandle next = resolve_network_url(exchange.request.url.get(), location);
  if (!next) return release(exchange, transport_failure_text(std::string("重定向地址无效：") + location), false);
  // The scope is judged again before every hop, so a redirect never connects outside it.
  if (!http_scope_allows(next.get(), exchange.scope->api, exchange.scope->object_store)) {
    return release(exchange, scope_refusal_text(url_text(next.get())), false);
  }
  ++exchange.redirects;
  apply_redirect(exchange.request, status, std::move(next));
  send_hop(*holder);
}

void send_hop(const Holder& exchange) {
  const FetchRequest& request = exchange->request;
  SoupMessage* message = soup_message_new_from_uri(request.method.c_str(), request.url.get());
  if (!message) return release(*exchange, transport_failure_text("无法构造请求"), false);
  exchange->message = adopt(message);
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  for (const auto& [name, value] : request.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // No content type given here: the page's own Content-Type header stays as it is.
  if (request.body) soup_message_set_request_body_from_bytes(message, nullptr, request.body.get());
  soup_session_send_async(exchange->session.get(), message, G_PRIORITY_DEFAULT, exchange->cancellable.get(), on_sent,
                          new Holder(exchange));
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Holder> holder(static_cast<Holder*>(data));
  Exchange& exchange = **holder;
  GError* error = nullptr;
  BytesHandle bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error));
  if (!exchange.open) {
    g_clear_error(&error);
    close_quietly(std::move(exchange.body));
    return;
  }
  if (!bytes) {
    const std::string reason = error ? error->message : "";
    g_clear_error(&error);
    return release(exchange, transport_failure_text(reason), false);
  }
  gsize size = 0;
  const auto* data_bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
  if (size == 0) {
    answer(exchange, Reply::success(ordered_json{{"chunkBase64", ""}, {"done", true}}));
    return release(exchange, kUnknownRequestText, false);
  }
  answer(exchange, Reply::success(ordered_json{{"chunkBase64", encode_base64(std::span(data_bytes, size))},
                                               {"done", false}}));
}

class HttpFacility final : public LentFacility {
 public:
  explicit HttpFacility(const AppContext& context)
      : scope_(std::make_shared<const Scope>(Scope{context.api_origin, context.object_store_origin})) {
    // Defaults kept on purpose: the system proxy resolver, the system TLS database, content decoding,
    // and HTTP/2 where the server offers it over TLS.
    // No I/O time limit (libsoup's default is 60 s): an event stream may stay quiet for longer, and only
    // the page decides when a request has waited too long.
    session_ = adopt(soup_session_new_with_options("max-conns", kMaxConnections, "max-conns-per-host",
                                                   kMaxConnectionsPerHost, "timeout", 0u, nullptr));
    soup_session_add_feature(session_.get(), SOUP_SESSION_FEATURE(adopt(soup_cookie_jar_new()).get()));
  }

  ~HttpFacility() override { page_unloaded(); }

  void handle(std::string_view operation, const nlohmann::json& args, std::function<void(Reply)> reply) override {
    if (operation == "fetch") return fetch(args, std::move(reply));
    const std::string command = "http." + std::string(operation);
    CommandArgs read(command, args);
    const std::uint64_t rid = read.positive_integer("rid");
    if (!read) return reply(Reply::failure(read.failure()));
    const auto it = exchanges_->find(rid);
    Holder exchange = it == exchanges_->end() ? nullptr : it->second;

    if (operation == "cancel" || operation == "cancel_body") {
      if (exchange) release(*exchange, kCancelledText, exchange->pending != nullptr);
      return reply(Reply::success(nullptr));
    }
    if (operation != "send" && operation != "read_body") {
      return reply(Reply::failure(not_allowed_text(command)));
    }
    if (!exchange) return reply(Reply::failure(kUnknownRequestText));
    if (exchange->pending) return reply(Reply::failure(kBusyText));
    if (operation == "send") {
      if (exchange->sent) return reply(Reply::failure("该请求已发送"));
      exchange->sent = true;
      exchange->pending = std::move(reply);
      return send_hop(exchange);
    }
    if (exchange->body_ended) {
      reply(Reply::success(ordered_json{{"chunkBase64", ""}, {"done", true}}));
      return release(*exchange, kUnknownRequestText, false);
    }
    if (!exchange->body) return reply(Reply::failure("该请求尚未收到响应"));
    exchange->pending = std::move(reply);
    g_input_stream_read_bytes_async(exchange->body.get(), kChunkLimit, G_PRIORITY_DEFAULT, exchange->cancellable.get(),
                                    on_read, new Holder(exchange));
  }

  void page_unloaded() override {
    // Copied first: each release removes its own entry.
    std::vector<Holder> all;
    for (const auto& [rid, exchange] : *exchanges_) all.push_back(exchange);
    for (const Holder& exchange : all) release(*exchange, kCancelledText, exchange->pending != nullptr);
  }

 private:
  void fetch(const nlohmann::json& args, std::function<void(Reply)> reply) {
    auto request = read_fetch_request(args, scope_->api, scope_->object_store);
    if (!request) return reply(Reply::failure(request.error()));
    auto exchange = std::make_shared<Exchange>();
    exchange->rid = next_rid_++;
    exchange->request = std::move(request).value();
    exchange->session = share(session_.get());
    exchange->registry = exchanges_;
    exchange->scope = scope_;
    (*exchanges_)[exchange->rid] = exchange;
    reply(Reply::success(exchange->rid));
  }

  std::shared_ptr<const Scope> scope_;
  GObjectHandle<SoupSession> session_;
  std::shared_ptr<Exchanges> exchanges_ = std::make_shared<Exchanges>();
  std::uint64_t next_rid_ = 1;
};

}  // namespace

std::unique_ptr<LentFacility> make_http_facility(const AppContext& context) {
  return std::make_unique<HttpFacility>(context);
}

}  // namespace vemo::shell
