#include "shell/net/network_scope.h"

#include <libsoup/soup.h>

#include "lib/text/ascii_text.h"

namespace vemo::shell {
namespace {

// libsoup's own parse flags, so that what is judged here is what it connects to.
constexpr auto kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

unsigned default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return 0;
}

std::string_view bare_host(std::string_view host) {
  // An IPv6 origin is configured in brackets; GUri reports its host without them.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// scheme is the scheme the URL must carry for this origin (http/https, or ws/wss for the socket).
bool same_origin(GUri* uri, const Origin& origin, std::string_view scheme) {
  const char* uri_scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (!uri_scheme || !host || !ascii_iequals(uri_scheme, scheme)) return false;
  if (g_uri_get_userinfo(uri) != nullptr) return false;
  if (!ascii_iequals(host, bare_host(origin.host))) return false;
  const int port = g_uri_get_port(uri);
  const unsigned uri_port = port < 0 ? default_port(scheme) : static_cast<unsigned>(port);
  const unsigned origin_port = origin.port == 0 ? default_port(origin.scheme) : origin.port;
  return uri_port != 0 && uri_port == origin_port;
}

}  // namespace

UriHandle parse_network_url(std::string_view text) {
  // The C parser would stop at an embedded NUL and judge a shorter URL than the one given.
  if (text.find('\0') != std::string_view::npos) return nullptr;
  const std::string owned(text);
  return UriHandle(g_uri_parse(owned.c_str(), kUriFlags, nullptr));
}

UriHandle resolve_network_url(GUri* base, const char* reference) {
  return UriHandle(g_uri_parse_relative(base, reference, kUriFlags, nullptr));
}

bool http_scope_allows(GUri* uri, const Origin& api, const Origin& object_store) {
  if (!uri) return false;
  return same_origin(uri, api, api.scheme) || same_origin(uri, object_store, object_store.scheme);
}

bool speech_socket_allows(GUri* uri, const Origin& api) {
  if (!uri) return false;
  const std::string_view scheme = api.scheme == "https" ? "wss" : "ws";
  return same_origin(uri, api, scheme) && std::string_view(g_uri_get_path(uri)) == kSpeechStreamPath &&
         g_uri_get_query(uri) == nullptr && g_uri_get_fragment(uri) == nullptr;
}

std::string url_text(GUri* uri, GUriHideFlags hide) {
  gchar* text = g_uri_to_string_partial(uri, hide);
  std::string out(text);
  g_free(text);
  return out;
}

}  // namespace vemo::shell
