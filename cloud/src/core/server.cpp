#include "core/server.h"

#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/auth.h"
#include "core/errors.h"
#include "core/objstore.h"
#include "core/pages.h"
#include "core/private_file.h"
#include "core/records.h"
#include "core/runlog.h"
#include "core/schema.h"
#include "services.h"

namespace vemo::cloud {

namespace fs = std::filesystem;

namespace {

constexpr goffset kMaxJsonBody = 1024 * 1024;
// Room for the form's other fields and part headers around the largest file.
constexpr goffset kMaxFormBody = ObjectStore::kMaxBytes + 64 * 1024;

// 32 random bytes, made on the first start.
std::string load_secret(const fs::path& dir) {
  fs::path file = dir / "secret.key";
  if (auto secret = read_private_file(file); secret && secret->size() == 32) return *secret;
  std::string secret(32, '\0');
  randombytes_buf(secret.data(), secret.size());
  write_private_file(file, secret);
  return secret;
}

}  // namespace

Context::Context(Options o)
    : options(std::move(o)),
      db((fs::create_directories(options.data_dir), options.data_dir / "cloud.db")),
      outbox(options.data_dir / "outbox.jsonl") {}

Context::~Context() = default;

// ---- one request -------------------------------------------------------------------------------

namespace {

struct Pending {
  SoupServerMessage* msg;
  bool finished = false;
  gulong handler = 0;
};

void write_response(SoupServerMessage* msg, const Response& r) {
  soup_server_message_set_status(msg, r.status, nullptr);
  SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
  for (const auto& [name, value] : r.headers) soup_message_headers_replace(h, name.c_str(), value.c_str());
  if (!r.body.empty() || !r.content_type.empty()) {
    soup_server_message_set_response(msg, r.content_type.empty() ? nullptr : r.content_type.c_str(),
                                     SOUP_MEMORY_COPY, r.body.data(), r.body.size());
  }
}

Response error_response(const ApiError& e, bool xml) {
  Response r;
  r.status = e.status;
  if (xml) {
    r.content_type = "application/xml";
    r.body = store_error_xml(e);
  } else {
    r.body = dump(error_body(e));
  }
  return r;
}

bool parse_query(const char* raw, std::map<std::string, std::string>& out) {
  if (!raw) return true;
  std::string q(raw);
  size_t start = 0;
  while (start <= q.size()) {
    size_t amp = q.find('&', start);
    std::string pair = q.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      auto key = percent_decode(pair.substr(0, eq), true);
      auto value = percent_decode(eq == std::string::npos ? "" : pair.substr(eq + 1), true);
      if (!key || !value || !valid_utf8(*key) || !valid_utf8(*value)) return false;
      out.emplace(*key, *value);
    }
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return true;
}

std::optional<std::string> bearer(const Request& r) {
  std::string h = r.header("Authorization");
  if (h.size() <= 7 || g_ascii_strncasecmp(h.c_str(), "Bearer ", 7) != 0) return std::nullopt;
  std::string token = trim(h.substr(7));
  if (token.empty()) return std::nullopt;
  return token;
}

void check_access(Request& r, Access access) {
  if (access == Access::open) return;
  auto token = bearer(r);
  if (!token) throw errors::unauthorized();
  r.token_hash = auth::token_digest(*token);
  auto user = auth::session_user(r.ctx, r.token_hash);
  if (!user) throw errors::unauthorized();
  r.user_id = *user;
  if (access == Access::member) {
    auto it = r.params.find("tenantId");
    if (it == r.params.end()) throw errors::forbidden();
    auto role = auth::role_of(r.ctx, it->second, r.user_id);
    if (!role) throw errors::forbidden();
    r.tenant_id = it->second;
    r.role = *role;
  }
}

}  // namespace

std::string Request::header(const char* name) const {
  const char* v = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
  return v ? v : "";
}

const std::string& Request::param(const std::string& name) const {
  static const std::string none;
  auto it = params.find(name);
  return it == params.end() ? none : it->second;
}

std::optional<std::string> Request::query_value(const std::string& name) const {
  auto it = query.find(name);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

const json& Request::body_json() {
  if (!parsed_) {
    if (trim(body).empty()) {
      parsed_ = json::object();
    } else {
      json v = json::parse(body, nullptr, false);
      if (v.is_discarded()) throw errors::invalid_json();
      if (!v.is_object()) throw errors::not_object();
      parsed_ = std::move(v);
    }
  }
  return *parsed_;
}

Response Response::of(const json& value, int status) {
  Response r;
  r.status = status;
  r.body = dump(value);
  return r;
}

static void on_early(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
  auto* listener = static_cast<Server::Listener*>(data);
  SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
  SoupEncoding enc = soup_message_headers_get_encoding(h);
  std::optional<ApiError> refusal;
  if (enc == SOUP_ENCODING_CHUNKED || enc == SOUP_ENCODING_EOF) {
    refusal = errors::length_required();
  } else if (enc == SOUP_ENCODING_CONTENT_LENGTH) {
    goffset limit = listener->is_store ? kMaxFormBody : kMaxJsonBody;
    if (soup_message_headers_get_content_length(h) > limit) {
      refusal = listener->is_store ? errors::of(413, "EntityTooLarge", "文件超过 20MB 上限") : errors::too_large();
    }
  }
  if (refusal) {
    // The body is read and dropped as it arrives (never kept), then the refusal is sent.
    soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
    write_response(msg, error_response(*refusal, listener->is_store));
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Connection", "close");
  }
}

static void on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
  auto* listener = static_cast<Server::Listener*>(data);
  Context& ctx = listener->server->context();
  const bool xml = listener->is_store;
  Router& router = xml ? listener->server->store_routes() : listener->server->api_routes();

  Request r{ctx, msg};
  r.method = soup_server_message_get_method(msg);
  GUri* uri = soup_server_message_get_uri(msg);
  r.raw_path = g_uri_get_path(uri);
  Response out;
  try {
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    GBytes* bytes = soup_message_body_flatten(body);
    gsize len = 0;
    const char* data_ptr = static_cast<const char*>(g_bytes_get_data(bytes, &len));
    r.body.assign(data_ptr ? data_ptr : "", len);
    g_bytes_unref(bytes);

    Match m = router.match(r.method, r.raw_path);
    if (m.status == 404 && !xml && r.raw_path.rfind("/api/", 0) != 0 && r.method == "GET") {
      std::vector<std::string> segments;
      for (const auto& raw : split_path(r.raw_path)) {
        auto decoded = percent_decode(raw, false);
        if (!decoded || !valid_utf8(*decoded)) throw errors::bad_path();
        segments.push_back(*decoded);
      }
      if (has_dot_segment(segments)) throw errors::bad_path();
      auto page = serve_web(ctx.options.web_dir, segments);
      if (!page) throw errors::not_found();
      write_response(msg, *page);
      return;
    }
    if (m.status == 400) throw errors::bad_path();
    if (m.status == 404) {
      if (xml && has_dot_segment(split_path(r.raw_path))) throw errors::bad_path();
      throw errors::not_found();
    }
    if (m.status == 405) throw errors::method_not_allowed();
    if (!parse_query(g_uri_get_query(uri), r.query)) throw errors::bad_query("query", "Invalid query");
    r.params = std::move(m.params);
    r.segments = std::move(m.segments);
    r.route = m.route->pattern;
    if (has_dot_segment(r.segments)) throw errors::bad_path();
    check_access(r, m.route->access);
    // Whatever the route, a body that is sent must be a JSON object: nothing runs on unreadable input.
    if (!xml && !r.body.empty()) r.body_json();
    out = m.route->handler(r);
  } catch (const ApiError& e) {
    out = error_response(e, xml);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vemo-cloud: %s %s failed: %s\n", r.method.c_str(), r.raw_path.c_str(), e.what());
    out = error_response(errors::internal(), xml);
  }

  if (out.stream) {
    out.stream(msg);
    return;
  }
  if (!out.work) {
    write_response(msg, out);
    return;
  }
  // Slow work goes to a worker; the answer is written back here, on the main context.
  soup_server_message_pause(msg);
  auto* pending = new Pending{static_cast<SoupServerMessage*>(g_object_ref(msg))};
  pending->handler = g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer p) {
                                        static_cast<Pending*>(p)->finished = true;
                                      }),
                                      pending);
  ctx.jobs->submit([work = std::move(out.work), pending, xml]() -> std::function<void()> {
    std::function<Response()> next;
    try {
      next = work();
    } catch (const ApiError& e) {
      next = [e] () -> Response { throw e; };
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vemo-cloud: background work failed: %s\n", e.what());
      next = []() -> Response { throw errors::internal(); };
    }
    return [next, pending, xml] {
      Response answer;
      try {
        answer = next();
      } catch (const ApiError& e) {
        answer = error_response(e, xml);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "vemo-cloud: completing a request failed: %s\n", e.what());
        answer = error_response(errors::internal(), xml);
      }
      if (!pending->finished) {
        write_response(pending->msg, answer);
        soup_server_message_unpause(pending->msg);
      }
      g_signal_handler_disconnect(pending->msg, pending->handler);
      g_object_unref(pending->msg);
      delete pending;
    };
  });
}

// ---- the server --------------------------------------------------------------------------------

Server::Server(Options options) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  fs::create_directories(options.data_dir);
  ::chmod(options.data_dir.c_str(), 0700);
  if (options.web_dir) options.web_dir = fs::absolute(*options.web_dir);
  ctx_ = std::make_unique<Context>(std::move(options));
  ctx_->secret = load_secret(ctx_->options.data_dir);
  migrate(ctx_->db.conn());
  main_ = g_main_context_new();
  ctx_->main = main_;
  ctx_->jobs = std::make_unique<JobQueue>(main_, std::max(1, ctx_->options.workers));
  ctx_->records = std::make_unique<Records>(*ctx_);
  ctx_->runs = std::make_unique<RunLog>(*ctx_);
  ctx_->store = std::make_unique<ObjectStore>(*ctx_);

  add_service_routes(api_);
  add_routes(store_, "", kStoreRoutes);
}

Server::~Server() {
  stop();
  // Workers first (they may still post to the main context), then what they use.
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
}  // namespace

void Server::serve(std::promise<std::string>& ready) {
  g_main_context_push_thread_default(main_);
  loop_ = g_main_loop_new(main_, FALSE);
  Listener api_listener{this, false};
  Listener store_listener{this, true};
  SoupServer* api = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, "server-header", "vemo-cloud", nullptr));
  SoupServer* store =
      SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, "server-header", "vemo-cloud", nullptr));
  soup_server_add_early_handler(api, nullptr, on_early, &api_listener, nullptr);
  soup_server_add_handler(api, nullptr, on_request, &api_listener, nullptr);
  soup_server_add_early_handler(store, nullptr, on_early, &store_listener, nullptr);
  soup_server_add_handler(store, nullptr, on_request, &store_listener, nullptr);

  std::string failure = listen_on(api, ctx_->options.api_listen, ctx_->api_origin);
  if (failure.empty()) failure = listen_on(store, ctx_->options.store_listen, ctx_->store_origin);
  bool ok = failure.empty();
  ready.set_value(failure);
  if (ok) g_main_loop_run(loop_);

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
