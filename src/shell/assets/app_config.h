#pragma once
// The compiled-in configuration of the desktop program: identity, the one window, the content-security
// policy and the updater's endpoint and key. Built once at start-up and never changed.

#include <string>
#include <string_view>

#include "shell/assets/asset_map.h"
#include "lib/result.h"

namespace vemo::shell {

inline constexpr char kProductName[] = "维墨";
inline constexpr char kWindowLabel[] = "main";
inline constexpr int kWindowWidth = 1440;
inline constexpr int kWindowHeight = 920;
inline constexpr int kWindowMinWidth = 960;
inline constexpr int kWindowMinHeight = 680;
// The page origin; every invoke must come from here.
inline constexpr char kAppScheme[] = "vemo";
inline constexpr char kAppOrigin[] = "vemo://app";
inline constexpr char kStartPage[] = "vemo://app/index.html";

struct SemanticVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
};

struct Origin {
  std::string scheme;  // "http" or "https"
  std::string host;
  unsigned port = 0;  // 0: the scheme's default
  std::string text;   // as configured
};

struct AppContext {
  std::string product_name;
  std::string version_text;
  SemanticVersion version;
  Origin api_origin;
  Origin object_store_origin;
  std::string content_security_policy;
  std::string updater_endpoint;
  std::string updater_pubkey;
  const AssetMap* assets = nullptr;  // the window's file source
};

// The policy for the given cloud origins (the API host is also reached over ws/wss).
std::string content_security_policy(std::string_view api_origin, std::string_view object_store_origin);

Result<SemanticVersion> parse_version(std::string_view text);
Result<Origin> parse_origin(std::string_view text);

// Where the object store serves the update manifest.
std::string update_manifest_url(const Origin& object_store);

// Builds the record from the deployment constants; fails only when one of them does not parse.
Result<AppContext> build_context(const AssetMap& assets);

// True for a URL of the page origin vemo://app (the only documents the window may show, and the only
// senders whose invoke is accepted).
bool is_app_url(std::string_view url);

// The opener's scope: mailto:, tel:, http:// and https:// URLs; nothing else.
bool opener_url_allowed(std::string_view url);

}  // namespace vemo::shell
