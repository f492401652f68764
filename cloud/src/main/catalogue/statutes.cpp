/*
 * Looks a passage up by id in JSON loaded once, and copies out only its law, article and quote.
 */
#include "main/catalogue/statutes.h"

#include <string>

#include "core/shipped.h"

namespace vemo::cloud::main {

std::optional<json> find_statute(std::string_view id) {
  static const json kStatutes = shipped_json("statutes.json");
  auto it = kStatutes.find(std::string(id));
  if (it == kStatutes.end()) return std::nullopt;
  return json{{"law", it->at("law")}, {"article", it->at("article")}, {"quote", it->at("quote")}};
}

}  // namespace vemo::cloud::main
