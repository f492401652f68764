#include "core/dispatch.h"

#include <cstdio>

#include "core/auth.h"
#include "core/cors.h"
#include "core/errors.h"
#include "core/objstore.h"
#include "core/pages.h"
#include "lib/text/utf8.h"

namespace vemo::cloud {

namespace {

constexpr goffset kMaxJsonBody = 1024 * 1024;
// Room for the form's other fields and part headers around the largest file.
constexpr goffset kMaxFormBody = ObjectStore::kMaxBytes + 64 * 1024;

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
      if (!key || !value || !is_valid_utf8(*key) || !is_valid_utf8(*value)) return false;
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

void on_early(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
  // The server closes every connection after its response (see Acceptor): say so, so that no client
  // sends a second request on it. An upgrade keeps its connection.
  if (!soup_message_headers_get_one(h, "Upgrade")) {
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Connection", "close");
  }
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

void on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  Context& ctx = *listener->ctx;
  const bool xml = listener->is_store;
  Router& router = *listener->routes;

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
        if (!decoded || !is_valid_utf8(*decoded)) throw errors::bad_path();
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
  if (xml) allow_page_origin(ctx, r, out);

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

}  // namespace vemo::cloud
