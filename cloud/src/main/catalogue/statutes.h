#pragma once
// The statute passages the service quotes as the basis of a deadline (data/statutes.json).

#include <optional>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main {

// {law, article, quote} of a passage, by its id ("cpl-171-judgment"); nullopt for an unknown id.
std::optional<json> find_statute(std::string_view id);

}  // namespace vemo::cloud::main
