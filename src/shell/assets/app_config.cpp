#include "shell/assets/app_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "shell/updater/release_version.h"
#include "vemo_deploy.h"

namespace vemo::shell {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// http→ws, https→wss: the speech stream lives on the API host.
std::string socket_origin(std::string_view origin) {
  if (origin.starts_with("https://")) return "wss://" + std::string(origin.substr(8));
  if (origin.starts_with("http://")) return "ws://" + std::string(origin.substr(7));
  return std::string(origin);
}

bool parse_number(std::string_view text, unsigned& out) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string content_security_policy(std::string_view api_origin, std::string_view object_store_origin) {
  std::string connect = "connect-src 'self' " + std::string(api_origin) + " " + socket_origin(api_origin) + " " +
                        std::string(object_store_origin);
  return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
         "font-src 'self' data:; " +
         connect + "; media-src 'self' blob:";
}

Result<SemanticVersion> parse_version(std::string_view text) {
  const auto release = parse_release_version(text);
  constexpr std::uint64_t kMax = std::numeric_limits<unsigned>::max();
  if (!release || release->major > kMax || release->minor > kMax || release->patch > kMax) {
    return fail("invalid version: " + std::string(text));
  }
  return SemanticVersion{static_cast<unsigned>(release->major), static_cast<unsigned>(release->minor),
                         static_cast<unsigned>(release->patch)};
}

Result<Origin> parse_origin(std::string_view text) {
  Origin origin;
  origin.text = std::string(text);
  const std::size_t sep = text.find("://");
  if (sep == std::string_view::npos) return fail("invalid origin: " + origin.text);
  origin.scheme = lower(text.substr(0, sep));
  if (origin.scheme != "http" && origin.scheme != "https") return fail("invalid origin: " + origin.text);
  std::string_view rest = text.substr(sep + 3);
  if (rest.empty() || rest.find_first_of("/?#@ ") != std::string_view::npos) return fail("invalid origin: " + origin.text);
  const std::size_t colon = rest.rfind(':');
  const bool bracketed = rest.front() == '[';
  if (colon != std::string_view::npos && (!bracketed || colon > rest.find(']'))) {
    if (!parse_number(rest.substr(colon + 1), origin.port) || origin.port == 0 || origin.port > 65535) {
      return fail("invalid origin: " + origin.text);
    }
    rest = rest.substr(0, colon);
  }
  if (rest.empty()) return fail("invalid origin: " + origin.text);
  origin.host = std::string(rest);
  return origin;
}

std::string update_manifest_url(const Origin& object_store) { return object_store.text + "/desktop/latest.json"; }

Result<AppContext> build_context(const AssetMap& assets) {
  AppContext context;
  context.product_name = kProductName;
  context.version_text = deploy::VEMO_VERSION;
  auto version = parse_version(context.version_text);
  if (!version) return version.failure();
  context.version = *version;
  auto api = parse_origin(deploy::VEMO_API_ORIGIN);
  if (!api) return api.failure();
  auto store = parse_origin(deploy::VEMO_OBJECT_STORE_ORIGIN);
  if (!store) return store.failure();
  context.api_origin = *api;
  context.object_store_origin = *store;
  context.content_security_policy = content_security_policy(api->text, store->text);
  context.updater_endpoint = update_manifest_url(*store);
  context.updater_pubkey = deploy::VEMO_UPDATER_PUBKEY;
  if (context.updater_pubkey.empty()) return fail("the updater key is empty");
  context.assets = &assets;
  return context;
}

bool is_app_url(std::string_view url) {
  static constexpr std::string_view kPrefix = "vemo://app";
  if (url.size() < kPrefix.size() || lower(url.substr(0, kPrefix.size())) != kPrefix) return false;
  // The host ends here: no longer host name, no port, no user part.
  return url.size() == kPrefix.size() || std::string_view("/?#").find(url[kPrefix.size()]) != std::string_view::npos;
}

bool opener_url_allowed(std::string_view url) {
  const std::string head = lower(url.substr(0, 8));
  return head.starts_with("mailto:") || head.starts_with("tel:") || head.starts_with("http://") ||
         head.starts_with("https://");
}

}  // namespace vemo::shell
