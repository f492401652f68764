#pragma once
// The one row type of the tables of refused requests: a body the service answers with 400, naming `field`.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace vemo::cloud::testing {

struct BadRequest {
  const char* name;
  nlohmann::json body;
  std::string field;
};
inline void PrintTo(const BadRequest& row, std::ostream* os) { *os << row.name; }

}  // namespace vemo::cloud::testing
