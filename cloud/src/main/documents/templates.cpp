#include "main/documents/templates.h"

#include <algorithm>

#include "core/shipped.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr std::string_view kFolder = "templates/";

const std::vector<json>& library() {
  static const std::vector<json> kLibrary = [] {
    std::vector<json> out;
    for (const ShippedFile& file : shipped_files()) {
      std::string_view path = file.path;
      if (path.substr(0, kFolder.size()) == kFolder) out.push_back(shipped_json(path));
    }
    std::sort(out.begin(), out.end(), [](const json& a, const json& b) {
      return a.value("templateId", "") < b.value("templateId", "");
    });
    return out;
  }();
  return kLibrary;
}

bool listed(const json& t) { return t.value("listed", true); }

bool binds_cause(const json& t, std::string_view cause_code) {
  if (cause_code.empty()) return false;
  for (const json& code : member(t, "causeCodes")) {
    // A template bound to a cause also fits the causes below it in the dictionary.
    if (code.is_string() && cause_code.substr(0, code.get<std::string>().size()) == code.get<std::string>()) {
      return true;
    }
  }
  return false;
}

bool domain_of_case_type(std::string_view domain, std::string_view case_type) {
  if (case_type == "criminal") return domain == "criminal" || domain == "criminal-private-prosecution";
  static const std::vector<std::string_view> kCivil = {"civil", "civil-commercial", "contract",
                                                       "ip-civil", "enforcement", "procedural"};
  return std::find(kCivil.begin(), kCivil.end(), domain) != kCivil.end();
}
}  // namespace

std::vector<const json*> find_templates(const TemplateQuery& query) {
  std::vector<const json*> out;
  for (const json& t : library()) {
    if (!listed(t)) continue;
    if (query.form && t.value("form", "") != *query.form) continue;
    if (query.stance && t.value("stance", "") != *query.stance) continue;
    if (query.domain && t.value("domain", "") != *query.domain) continue;
    out.push_back(&t);
  }
  return out;
}

const json* find_template(std::string_view id, std::optional<int64_t> version) {
  for (const json& t : library()) {
    if (t.value("templateId", "") != id) continue;
    if (version && t.value("version", int64_t{0}) != *version) return nullptr;
    return &t;
  }
  return nullptr;
}

json template_record(const json& tmpl) {
  json out = tmpl;
  out.erase("definition");
  out.erase("listed");
  return out;
}

json form_entries() {
  json entries = json::array();
  for (const json& t : library()) {
    if (!listed(t)) continue;
    std::string form = t.value("form", "");
    std::string stance = t.value("stance", "");
    auto same = std::find_if(entries.begin(), entries.end(), [&](const json& e) { return e["form"] == form; });
    if (same == entries.end()) {
      entries.push_back({{"form", form}, {"label", t.value("formLabel", "")}, {"stances", json::array({stance})}});
    } else if (std::find((*same)["stances"].begin(), (*same)["stances"].end(), stance) == (*same)["stances"].end()) {
      (*same)["stances"].push_back(stance);
    }
  }
  return entries;
}

const json* resolve_template(std::string_view form, std::string_view stance, std::string_view cause_code,
                             std::string_view case_type) {
  const json* best = nullptr;
  int best_score = -1;
  for (const json& t : library()) {
    if (!listed(t) || t.value("form", "") != form || t.value("stance", "") != stance) continue;
    bool specific = t.value("causeScope", "") == "specific";
    if (specific && !binds_cause(t, cause_code)) continue;  // bound to other causes
    int score = (specific ? 2 : 0) + (domain_of_case_type(t.value("domain", ""), case_type) ? 1 : 0);
    if (score > best_score) {
      best = &t;
      best_score = score;
    }
  }
  return best;
}

std::string section_kind(const json& section, std::string_view render_mode) {
  const json& kinds = member(section, "kinds");
  const json& kind = member(kinds, std::string(render_mode).c_str());
  return kind.is_string() ? kind.get<std::string>() : "prose";
}

}  // namespace vemo::cloud::main::documents
