#include "main/documents/markers.h"

#include <regex>

namespace vemo::cloud::main::documents {

std::string without_markers(std::string_view text) {
  static const std::regex kMarkers(R"([ \t]*(?:\[[A-Z][0-9]+(?:#S[0-9]+)?\])+)");
  return std::regex_replace(std::string(text), kMarkers, "");
}

}  // namespace vemo::cloud::main::documents
