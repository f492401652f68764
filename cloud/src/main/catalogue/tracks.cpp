/*
 * Serves the procedure tracks by case type and role, together with the Chinese labels of both. The
 * two label tables drive everything: they define which pairs are listed and which track files are
 * looked for, so a new type or role starts there. Tracks are loaded together on first use and
 * kept.
 */
#include "main/catalogue/tracks.h"

#include <map>
#include <span>
#include <utility>

#include "core/shipped.h"

namespace vemo::cloud::main {

namespace {
struct Label {
  const char* value;
  const char* label;
};
const Label kCaseTypes[] = {{"civil", "民事"},
                            {"criminal", "刑事"},
                            {"administrative", "行政"},
                            {"arbitration", "仲裁"},
                            {"execution", "执行"}};
const Label kRoles[] = {{"plaintiff", "原告"}, {"defendant", "被告"}};

std::string label_of(std::span<const Label> labels, std::string_view value) {
  for (const Label& l : labels) {
    if (value == l.value) return l.label;
  }
  // An unknown value gives an empty label, not an error.
  return {};
}

using TrackMap = std::map<std::pair<std::string, std::string>, json, std::less<>>;

const TrackMap& tracks() {
  static const TrackMap kLoaded = [] {
    TrackMap out;
    for (const Label& type : kCaseTypes) {
      for (const Label& role : kRoles) {
        std::string path = std::string("tracks/") + type.value + "-" + role.value + ".json";
        // A pair without a shipped file is skipped, so loading works while some tracks do not
        // exist; find_track then returns null for it.
        if (find_shipped(path)) out.emplace(std::pair{std::string(type.value), std::string(role.value)}, shipped_json(path));
      }
    }
    return out;
  }();
  return kLoaded;
}
}  // namespace

// Built from the label tables and not from the loaded tracks, so a pair listed here may have no
// track.
json track_pairs() {
  json out = json::array();
  for (const Label& type : kCaseTypes) {
    for (const Label& role : kRoles) out.push_back({{"caseType", type.value}, {"role", role.value}});
  }
  return out;
}

// The pointer stays valid for the life of the program, since the map is static and never changed
// after loading.
const json* find_track(std::string_view case_type, std::string_view role) {
  const TrackMap& all = tracks();
  auto it = all.find(std::pair{std::string(case_type), std::string(role)});
  return it == all.end() ? nullptr : &it->second;
}

std::string case_type_label(std::string_view case_type) { return label_of(kCaseTypes, case_type); }
std::string role_label(std::string_view role) { return label_of(kRoles, role); }

}  // namespace vemo::cloud::main
