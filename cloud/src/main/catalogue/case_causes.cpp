/*
 * Cause trees are flattened once, on first use, into one list per case type with an index by code.
 * Search, lookup and child listing all read those lists, which never change after loading. Each
 * entry carries its parent and ancestors, so no answer has to walk the tree again.
 */
#include "main/catalogue/case_causes.h"

#include <map>
#include <string>
#include <vector>

#include "core/shipped.h"
#include "core/util.h"

namespace vemo::cloud::main {

namespace {
const char* const kDictionaries[] = {"civil", "criminal", "administrative"};

// by_code holds positions in causes, so the order of that list must not change once it is built.
struct Dictionary {
  std::vector<json> causes;  // depth first, in the file's order
  std::map<std::string, size_t, std::less<>> by_code;
};

// Parents are added before their children, which gives the depth-first order that search results
// keep. The top level is called with a null parent and no ancestors.
void flatten(const json& nodes, const json& ancestors, const json& parent, Dictionary& out) {
  for (const json& node : nodes) {
    std::string code = node.at("code").get<std::string>();
    // The index is taken before the push, so it is the place the cause is about to get. If a code
    // occurs twice, the first one stays indexed.
    out.by_code.emplace(code, out.causes.size());
    out.causes.push_back({{"code", code}, {"name", node.at("name")}, {"parentCode", parent}, {"ancestors", ancestors}});
    if (node.contains("children")) {
      // A copy is extended rather than the list itself, so the siblings of this node keep their
      // own ancestors.
      json below = ancestors;
      below.push_back({{"code", code}, {"name", node.at("name")}});
      flatten(node["children"], below, code, out);
    }
  }
}

const Dictionary* dictionary(std::string_view case_type) {
  static const std::map<std::string, Dictionary, std::less<>> kLoaded = [] {
    std::map<std::string, Dictionary, std::less<>> out;
    for (const char* type : kDictionaries) {
      flatten(shipped_json(std::string("case-causes/") + type + ".json").at("causes"), json::array(), nullptr,
              out[type]);
    }
    return out;
  }();
  auto it = kLoaded.find(case_type);
  return it == kLoaded.end() ? nullptr : &it->second;
}

// Runs of white space, also at either end, produce no empty terms, so a blank keyword gives an
// empty list and search falls back to the top level.
std::vector<std::string> terms_of(std::string_view keyword) {
  std::vector<std::string> terms;
  std::string term;
  for (char c : lower_ascii(keyword)) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!term.empty()) terms.push_back(std::move(term));
      term.clear();
    } else {
      term += c;
    }
  }
  if (!term.empty()) terms.push_back(std::move(term));
  return terms;
}
}  // namespace

bool has_cause_dictionary(std::string_view case_type) { return dictionary(case_type) != nullptr; }

json search_causes(std::string_view case_type, std::string_view keyword, size_t limit) {
  const Dictionary* d = dictionary(case_type);
  json out = json::array();
  if (!d) return out;
  auto terms = terms_of(keyword);
  if (terms.empty()) {
    for (const json& c : d->causes) {
      if (c.at("parentCode").is_null() && out.size() < limit) out.push_back(c);
    }
    return out;
  }
  // Terms decide whether a name matches at all; the whole trimmed keyword decides its rank and is
  // what codes are compared with.
  std::string whole = lower_ascii(trim(keyword));
  // Pointers are enough because the dictionary lives as long as the program; causes are copied
  // only when they go into the answer.
  std::vector<const json*> ranked[3];  // exact, begins with, holds
  for (const json& c : d->causes) {
    std::string name = lower_ascii(c.at("name").get<std::string>());
    bool held = true;
    for (const auto& t : terms) held = held && name.find(t) != std::string::npos;
    // Comes first so that a code match counts even when the name holds none of the terms.
    if (lower_ascii(c.at("code").get<std::string>()) == whole || name == whole) {
      ranked[0].push_back(&c);
    } else if (held) {
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // prefix test.
      ranked[name.rfind(whole, 0) == 0 ? 1 : 2].push_back(&c);
    }
  }
  for (const auto& group : ranked) {
    for (const json* c : group) {
      if (out.size() < limit) out.push_back(*c);
    }
  }
  return out;
}

std::optional<json> find_cause(std::string_view case_type, std::string_view code) {
  const Dictionary* d = dictionary(case_type);
  if (!d) return std::nullopt;
  auto it = d->by_code.find(code);
  if (it == d->by_code.end()) return std::nullopt;
  return d->causes[it->second];
}

std::optional<json> cause_children(std::string_view case_type, std::string_view code) {
  const Dictionary* d = dictionary(case_type);
  // Tells an unknown code (nullopt) from a cause without children, which gives an empty array.
  if (!d || !d->by_code.count(code)) return std::nullopt;
  json out = json::array();
  for (const json& c : d->causes) {
    const json& parent = c.at("parentCode");
    // Top-level causes have a null parent, so the type is tested before the string is read.
    if (parent.is_string() && parent.get_ref<const std::string&>() == code) out.push_back(c);
  }
  return out;
}

}  // namespace vemo::cloud::main
