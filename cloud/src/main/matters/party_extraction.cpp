#include "main/matters/party_extraction.h"

#include <array>
#include <vector>

#include "core/util.h"

namespace vemo::cloud::main {

namespace {
struct PartyLabel {
  const char* word;
  const char* role;  // nullptr: a contract's party, whose procedural role is not known
};
const PartyLabel kPartyLabels[] = {
    {"原告", "plaintiff"}, {"被告", "defendant"}, {"第三人", "third_party"}, {"甲方", nullptr}, {"乙方", nullptr}};
const char* const kAgentLabels[] = {"委托诉讼代理人", "委托代理人"};
const char* const kClauseEnds[] = {"\n", "\r", "。", "；", ";"};
const char* const kNameEnds[] = {"，", ",", "（", "(", "、", " ", "\t", "　"};
const char* const kColons[] = {"：", ":"};
// Words that make a name an organisation's.
const char* const kOrganisationWords[] = {"公司", "集团", "银行", "厂", "中心", "委员会", "局", "学校", "医院",
                                          "事务所", "合作社", "协会", "政府", "商行", "店"};
const size_t kMaxNameBytes = 300;

bool starts(std::string_view s, std::string_view word) { return s.substr(0, word.size()) == word; }

std::vector<std::string_view> clauses_of(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    size_t end_len = 0;
    if (i < text.size()) {
      for (const char* end : kClauseEnds) {
        if (starts(text.substr(i), end)) end_len = std::string_view(end).size();
      }
      if (end_len == 0) continue;
    }
    if (i > start) out.push_back(text.substr(start, i - start));
    start = i + end_len;
    if (end_len > 0) i += end_len - 1;
  }
  return out;
}

// The text after `label`, an optional bracketed note (原告（反诉被告）) and a colon; nullopt when the
// clause does not start with that label.
std::optional<std::string_view> after_label(std::string_view clause, std::string_view label) {
  if (!starts(clause, label)) return std::nullopt;
  std::string_view rest = clause.substr(label.size());
  for (auto [open, close] : std::array{std::pair{"（", "）"}, std::pair{"(", ")"}}) {
    if (starts(rest, open)) {
      size_t end = rest.find(close);
      if (end == std::string_view::npos) return std::nullopt;
      rest.remove_prefix(end + std::string_view(close).size());
    }
  }
  for (const char* colon : kColons) {
    if (starts(rest, colon)) return rest.substr(std::string_view(colon).size());
  }
  return std::nullopt;
}

// The leading name of a labelled clause: up to the first comma, bracket or space.
std::string name_of(std::string_view rest) {
  size_t end = rest.size();
  for (const char* stop : kNameEnds) end = std::min(end, rest.find(stop));
  std::string name = trim(rest.substr(0, end));
  return name.size() > kMaxNameBytes ? std::string() : name;
}

// The comma-separated part of `rest` after `keyword` (住所地北京市… or 住所地：北京市…).
std::string value_after(std::string_view rest, std::string_view keyword) {
  size_t at = rest.find(keyword);
  if (at == std::string_view::npos) return {};
  std::string_view v = rest.substr(at + keyword.size());
  for (const char* colon : kColons) {
    if (starts(v, colon)) v.remove_prefix(std::string_view(colon).size());
  }
  size_t end = std::min(v.find("，"), v.find(","));
  return trim(v.substr(0, end));
}

bool names_an_organisation(std::string_view name) {
  for (const char* word : kOrganisationWords) {
    if (name.find(word) != std::string_view::npos) return true;
  }
  return false;
}

json side_of(const char* role, const std::optional<std::string>& matter_role) {
  if (!role) return nullptr;
  std::string r = role;
  if (r == "third_party") return "third";
  if (!matter_role) return nullptr;
  return r == *matter_role ? "ours" : "opposing";
}

// Comma-separated parts of a clause.
std::vector<std::string_view> parts_of(std::string_view rest) {
  std::vector<std::string_view> out;
  while (!rest.empty()) {
    size_t wide = rest.find("，"), narrow = rest.find(",");
    size_t at = std::min(wide, narrow);
    out.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + (at == wide ? std::string_view("，").size() : 1));
  }
  return out;
}

// 委托诉讼代理人：李四，北京某某律师事务所律师 → a lawyer of that firm; without a firm or the word 律师, a citizen.
json agent_of(std::string_view rest) {
  std::string name = name_of(rest);
  if (name.empty()) return nullptr;
  json agent = {{"name", name}, {"kind", "citizen"}};
  const std::string_view firm_word = "律师事务所";
  for (std::string_view part : parts_of(rest)) {
    if (size_t at = part.find(firm_word); at != std::string_view::npos) {
      agent["kind"] = "lawyer";
      agent["firm"] = trim(part.substr(0, at + firm_word.size()));
      break;
    }
    if (part.find("律师") != std::string_view::npos) agent["kind"] = "lawyer";
  }
  return agent;
}
}  // namespace

json extract_parties(std::string_view text, const std::optional<std::string>& matter_role,
                     const std::string& material_id) {
  json out = json::array();
  json* current = nullptr;
  for (std::string_view raw : clauses_of(text)) {
    std::string clause_text = trim(raw);
    std::string_view clause = clause_text;
    if (clause.empty()) continue;
    bool opened = false;
    for (const PartyLabel& label : kPartyLabels) {
      auto rest = after_label(clause, label.word);
      if (!rest) continue;
      std::string name = name_of(*rest);
      if (name.empty()) break;
      json candidate = {{"name", name},
                        {"role", label.role ? json(label.role) : json(nullptr)},
                        {"side", side_of(label.role, matter_role)},
                        {"entityType", names_an_organisation(name) ? "organization" : "natural"},
                        {"confidence", label.role ? "high" : "medium"},
                        {"details", json::object()},
                        {"agents", json::array()},
                        {"sourceRefs", json::array({{{"materialId", material_id}, {"quote", clause_text}}})}};
      if (std::string address = value_after(*rest, "住所地"); !address.empty()) {
        candidate["serviceAddress"] = {{"address", address}};
      }
      out.push_back(std::move(candidate));
      current = &out.back();
      opened = true;
      break;
    }
    if (opened || !current) continue;
    // Lines that describe the party above them.
    if (auto rest = after_label(clause, "法定代表人")) {
      if (std::string name = name_of(*rest); !name.empty()) {
        (*current)["details"]["legalRepresentative"] = name;
        (*current)["entityType"] = "organization";
      }
    } else if (auto code = after_label(clause, "统一社会信用代码")) {
      if (std::string value = name_of(*code); !value.empty()) {
        (*current)["details"]["creditCode"] = value;
        (*current)["entityType"] = "organization";
      }
    } else if (auto address = after_label(clause, "住所地")) {
      if (std::string value = trim(*address); !value.empty()) (*current)["serviceAddress"] = {{"address", value}};
    } else {
      for (const char* label : kAgentLabels) {
        if (auto rest = after_label(clause, label)) {
          if (json agent = agent_of(*rest); !agent.is_null()) (*current)["agents"].push_back(agent);
          break;
        }
      }
    }
  }
  return out;
}

void merge_candidates(json& into, const json& more) {
  for (const json& candidate : more) {
    json* same = nullptr;
    for (json& known : into) {
      if (known["name"] == candidate["name"]) same = &known;
    }
    if (!same) {
      into.push_back(candidate);
      continue;
    }
    for (const json& ref : candidate["sourceRefs"]) (*same)["sourceRefs"].push_back(ref);
    for (const char* key : {"role", "side"}) {
      if ((*same)[key].is_null()) (*same)[key] = candidate[key];
    }
    if (!same->contains("serviceAddress") && candidate.contains("serviceAddress")) {
      (*same)["serviceAddress"] = candidate["serviceAddress"];
    }
    if ((*same)["agents"].empty()) (*same)["agents"] = candidate["agents"];
    for (const auto& [key, value] : candidate["details"].items()) {
      if (!(*same)["details"].contains(key)) (*same)["details"][key] = value;
    }
    if (candidate["entityType"] == "organization") (*same)["entityType"] = "organization";
    if (candidate["confidence"] == "high") (*same)["confidence"] = "high";
  }
}

}  // namespace vemo::cloud::main
