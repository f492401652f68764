#pragma once
// Release versions as the update manifest names them, ordered by semantic-version precedence:
// major.minor.patch, then an optional pre-release ("-beta.1", lower than the release itself) and an
// optional build suffix ("+build.7", ignored when ordering). No "v" prefix, no leading zeros.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::shell {

struct ReleaseVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

// nullopt when the text is not a well-formed version.
std::optional<ReleaseVersion> parse_release_version(std::string_view text);

std::strong_ordering compare_precedence(const ReleaseVersion& a, const ReleaseVersion& b);

}  // namespace vemo::shell
