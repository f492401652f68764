#pragma once
// Files served from a folder (the built web client, the update manifest) and the two short pages.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/router.h"

namespace vemo::cloud {

// The file named by decoded path segments inside `root`, or nothing. Dot segments, separators and
// links that lead outside `root` are refused.
std::optional<std::filesystem::path> resolve_inside(const std::filesystem::path& root,
                                                    const std::vector<std::string>& segments);
bool has_dot_segment(const std::vector<std::string>& segments);
Response file_response(const std::filesystem::path& file, std::string content_type = {});

// "/terms" and "/privacy".
extern const std::span<const RouteEntry> kPageRoutes;
// Serves GET requests outside /api from the web folder; nothing when there is none.
std::optional<Response> serve_web(const std::optional<std::filesystem::path>& web_dir,
                                  const std::vector<std::string>& segments);

}  // namespace vemo::cloud
