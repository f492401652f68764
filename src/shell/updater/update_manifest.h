#pragma once
// The update manifest the object store serves:
//   {"version": "0.1.3", "notes": "…", "pub_date": "…Z",
//    "platforms": {"linux-x86_64": {"url": "…", "signature": "<Base64 of the .minisig file>"}}}

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/updater/release_version.h"
#include "lib/result.h"

namespace vemo::shell {

inline constexpr char kUpdatePlatform[] = "linux-x86_64";

struct UpdatePackage {
  std::string url;        // http or https
  std::string signature;  // Base64 of the minisign signature file
};

struct UpdateManifest {
  std::string version_text;
  ReleaseVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  nlohmann::json platforms;  // an object; each entry is read when it is needed
};

// Reads the manifest's text; the failure is a Chinese message.
Result<UpdateManifest> read_manifest(std::string_view text);

// This platform's package; fails when the manifest has none or it is malformed.
Result<UpdatePackage> package_for_this_platform(const UpdateManifest& manifest);

}  // namespace vemo::shell
