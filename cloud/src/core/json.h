#pragma once
// The stand-in's JSON value. Objects keep the order their keys were written in (or read from a shipped
// file), because the client lists fields, steps and columns in the order it receives them.

#include <nlohmann/json.hpp>

namespace vemo::cloud {

using json = nlohmann::ordered_json;

}  // namespace vemo::cloud
