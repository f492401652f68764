#include "shell/net/fetch_request.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bridge/command_args.h"
#include "bridge/shell_texts.h"
#include "lib/text/ascii_text.h"
#include "lib/text/base64.h"
#include "shell/net/network_scope.h"

namespace vemo::shell {
namespace {

constexpr char kCommand[] = "http.fetch";

// RFC 9110 token: what a method and a header name may be.
bool is_token(std::string_view text) {
  static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return g_ascii_isalnum(c) || kSymbols.find(c) != std::string_view::npos;
  });
}

// Headers the transport sets itself (framing, host, cookies from the jar, content coding); a page in
// a browser cannot set them either, so they are left out as the browser would.
bool transport_owned_header(std::string_view name) {
  static constexpr std::array<std::string_view, 21> kNames{
      "Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers", "Access-Control-Request-Method",
      "Connection", "Content-Length", "Cookie", "Cookie2", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin",
      "Referer", "Set-Cookie", "TE", "Trailer", "Transfer-Encoding", "Upgrade", "Via"};
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return ascii_iequals(n, name); }) ||
         ascii_istarts_with(name, "Proxy-") || ascii_istarts_with(name, "Sec-");
}

std::string_view trim_http_whitespace(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  return value;
}

// Methods the fetch standard upper-cases whatever their spelling.
std::string normalized_method(std::string_view method) {
  for (std::string_view known : {"DELETE", "GET", "HEAD", "OPTIONS", "POST", "PUT"}) {
    if (ascii_iequals(method, known)) return std::string(known);
  }
  return std::string(method);
}

bool same_origin(GUri* a, GUri* b) {
  return ascii_iequals(g_uri_get_scheme(a), g_uri_get_scheme(b)) &&
         ascii_iequals(g_uri_get_host(a) ? g_uri_get_host(a) : "", g_uri_get_host(b) ? g_uri_get_host(b) : "") &&
         g_uri_get_port(a) == g_uri_get_port(b);
}

void remove_headers(FetchRequest& request, std::initializer_list<std::string_view> names) {
  std::erase_if(request.headers, [&](const auto& header) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return ascii_iequals(n, header.first); });
  });
}

}  // namespace

std::string scope_refusal_text(std::string_view url) { return "不允许访问该地址：" + std::string(url); }

Result<FetchRequest> read_fetch_request(const nlohmann::json& args, const Origin& api, const Origin& object_store) {
  CommandArgs read(kCommand, args);
  const std::string method = read.text("method");
  const std::string url = read.text("url");
  auto headers = read.text_pairs("headers");
  const std::optional<std::string> body_base64 = read.optional_text("bodyBase64");
  if (!read) return fail(read.failure());

  FetchRequest request;
  if (!is_token(method)) return fail(bad_argument_text(kCommand, "method", "不是合法的请求方法"));
  request.method = normalized_method(method);
  for (std::string_view forbidden : {"CONNECT", "TRACE", "TRACK"}) {
    if (ascii_iequals(request.method, forbidden)) {
      return fail(bad_argument_text(kCommand, "method", "不允许的请求方法 " + request.method));
    }
  }

  for (auto& [name, value] : headers) {
    if (!is_token(name)) return fail(bad_argument_text(kCommand, "headers", "不是合法的请求头名称：" + name));
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return fail(bad_argument_text(kCommand, "headers", "请求头 " + name + " 的值含有换行或空字符"));
    }
    if (transport_owned_header(name)) continue;
    request.headers.emplace_back(std::move(name), std::string(trim_http_whitespace(value)));
  }

  if (body_base64) {
    if (request.method == "GET" || request.method == "HEAD") {
      return fail(bad_argument_text(kCommand, "bodyBase64", request.method + " 请求不能带请求体"));
    }
    auto bytes = decode_base64_strict(*body_base64);
    if (!bytes) return fail(bad_argument_text(kCommand, "bodyBase64", bytes.error()));
    request.body.reset(g_bytes_new(bytes->data(), bytes->size()));
  }

  request.url = parse_network_url(url);
  if (!http_scope_allows(request.url.get(), api, object_store)) {
    return fail(scope_refusal_text(url));
  }
  return request;
}

bool is_followed_redirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void apply_redirect(FetchRequest& request, unsigned status, UriHandle next) {
  const bool to_get = (status == 303 && request.method != "GET" && request.method != "HEAD") ||
                      ((status == 301 || status == 302) && request.method == "POST");
  if (to_get) {
    request.method = "GET";
    request.body.reset();
    remove_headers(request, {"Content-Encoding", "Content-Language", "Content-Location", "Content-Type"});
  }
  if (!same_origin(request.url.get(), next.get())) remove_headers(request, {"Authorization"});
  request.url = std::move(next);
}

}  // namespace vemo::shell
