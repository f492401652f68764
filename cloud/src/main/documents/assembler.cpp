#include "main/documents/assembler.h"

#include "main/documents/sections.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
const std::map<std::string, std::string> kTokenNames = {
    {"court", "受理法院"},        {"caseNo", "案号"},     {"cause", "案由"},   {"ourParty", "我方当事人"},
    {"counterparty", "对方当事人"}, {"title", "案件名称"}, {"today", "日期"}, {"todayIso", "日期"},
};

// Replaces each {token}; a token without a value becomes its placeholder.
std::string fill(const std::string& line, const CaseFacts& facts) {
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = line.find('{', at);
    size_t close = open == std::string::npos ? std::string::npos : line.find('}', open);
    if (close == std::string::npos) break;
    std::string token = line.substr(open + 1, close - open - 1);
    out += line.substr(at, open - at);
    if (auto v = facts.values.find(token); v != facts.values.end()) {
      out += v->second;
    } else if (auto name = kTokenNames.find(token); name != kTokenNames.end()) {
      out += "【待补：" + name->second + "】";
    } else {
      out += line.substr(open, close - open + 1);
    }
    at = close + 1;
  }
  return out + line.substr(at);
}

std::string detail(const PartyFact& p, const char* key) {
  const json& v = member(p.details, key);
  return v.is_string() ? trim(v.get<std::string>()) : std::string();
}

// The parties of a group's side; the matter's names stand in when the side has none recorded.
std::vector<PartyFact> parties_of_side(const std::string& side, const std::string& title, const CaseFacts& facts) {
  std::vector<PartyFact> out;
  for (const PartyFact& p : facts.parties) {
    if (p.side == side) out.push_back(p);
  }
  if (!out.empty() || side == "third") return out;
  auto name = facts.values.find(side == "ours" ? "ourParty" : "counterparty");
  if (name != facts.values.end()) {
    out.push_back({side, variant_of_name(name->second), name->second, json::object()});
  } else {
    out.push_back({side, "natural-person", "【待补：" + title + "姓名或名称】", json::object()});
  }
  return out;
}

json variant_fields(const json& group, const std::string& variant) {
  for (const json& v : member(group, "variants")) {
    if (v.value("key", "") == variant) return member(v, "fields");
  }
  return json::array();
}

std::string address_label(const std::string& variant) { return variant == "legal-person" ? "住所地" : "住址"; }

json party_fields(const json& group, const PartyFact& p) {
  json out = json::array();
  for (const json& f : variant_fields(group, p.variant)) {
    std::string key = f.value("key", "");
    std::string value = key == "name" ? p.name : detail(p, key.c_str());
    if (value.empty() && key == "address") value = "【待补：" + address_label(p.variant) + "】";
    out.push_back({{"key", key}, {"value", value.empty() ? json(nullptr) : json(value)}});
  }
  return out;
}

std::string party_line(const std::string& title, const PartyFact& p) {
  std::string address = detail(p, "address");
  if (address.empty()) address = "【待补：" + address_label(p.variant) + "】";
  std::vector<std::string> parts = {p.name};
  auto add = [&](const std::string& prefix, const std::string& value, const std::string& suffix = "") {
    if (!value.empty()) parts.push_back(prefix + value + suffix);
  };
  if (p.variant == "legal-person") {
    add("住所地", address);
    add("统一社会信用代码", detail(p, "creditCode"));
    add("法定代表人", detail(p, "legalRepresentative"));
    add("", detail(p, "position"));
  } else {
    add("", detail(p, "gender"));
    add("", detail(p, "birthDate"), "出生");
    add("", detail(p, "ethnicity"));
    add("公民身份号码", detail(p, "idNumber"));
    add("住", address);
  }
  add("联系电话", detail(p, "phone"));
  std::string line = title + "：";
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? "，" : "") + parts[i];
  return line + "。";
}

json parties_content(const json& ts, const std::string& kind, const CaseFacts& facts) {
  if (kind == "form-fields") {
    json groups = json::array();
    for (const json& g : member(ts, "groups")) {
      json entries = json::array();
      for (const PartyFact& p : parties_of_side(g.value("side", ""), g.value("title", ""), facts)) {
        entries.push_back({{"variant", p.variant}, {"fields", party_fields(g, p)}});
      }
      groups.push_back({{"key", g.value("key", "")}, {"entries", entries}});
    }
    return {{"kind", "form-fields"}, {"fields", json::array()}, {"groups", groups}};
  }
  std::string text;
  for (const json& g : member(ts, "groups")) {
    for (const PartyFact& p : parties_of_side(g.value("side", ""), g.value("title", ""), facts)) {
      text += (text.empty() ? "" : "\n") + party_line(g.value("title", ""), p);
    }
  }
  return {{"kind", "prose"}, {"text", text}};
}

json lines_content(const json& ts, const std::string& kind, const CaseFacts& facts) {
  std::vector<std::string> lines;
  for (const json& l : member(ts, "lines")) lines.push_back(fill(l.get<std::string>(), facts));
  if (kind == "form-fields") {
    json fields = json::array();
    for (const json& f : member(ts, "fields")) {
      std::string value = fill(f.value("value", ""), facts);
      fields.push_back({{"key", f.value("key", "")}, {"value", value.empty() ? json(nullptr) : json(value)}});
    }
    return {{"kind", "form-fields"}, {"fields", fields}, {"groups", json::array()}};
  }
  if (kind == "list") return {{"kind", "list"}, {"items", lines}};
  std::string text;
  for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
  return {{"kind", "prose"}, {"text", text}};
}

// The first sentence of a material's text, on one line.
std::string first_sentence(const std::string& text) {
  std::string flat;
  for (char c : text) flat += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  flat = trim(flat);
  size_t end = flat.find("。");
  return end == std::string::npos ? flat.substr(0, std::min<size_t>(flat.size(), 300)) : flat.substr(0, end + 3);
}

std::string citation(const CaseFacts& facts) {
  std::string out;
  for (size_t i = 0; i < facts.statutes.size(); ++i) {
    const StatuteFact& s = facts.statutes[i];
    out += (i ? "、" : "") + std::string("《") + s.law + "》" + s.article_no + "[L" + std::to_string(i + 1) + "]";
  }
  return out;
}

json facts_content(const json& ts, const std::string& kind, const CaseFacts& facts) {
  std::string basis = citation(facts);
  if (kind == "table") {
    json rows = json::array();
    for (const EventFact& e : facts.events) rows.push_back({e.date, e.label});
    for (const MaterialFact& m : facts.materials) {
      if (!trim(m.text).empty()) rows.push_back({"《" + m.title + "》", first_sentence(m.text)});
    }
    if (rows.empty()) rows.push_back({"【待补：时间】", "【待补：事实经过】"});
    if (!basis.empty()) rows.push_back({"法律依据", basis});
    json columns = member(ts, "columns").is_array() ? ts["columns"] : json::array({"时间", "事实"});
    return {{"kind", "table"}, {"columns", columns}, {"rows", rows}};
  }
  std::vector<std::string> paragraphs;
  std::string story;
  for (const EventFact& e : facts.events) {
    story += std::to_string(std::stoi(e.date.substr(0, 4))) + "年" + std::to_string(std::stoi(e.date.substr(5, 2))) + "月" +
             std::to_string(std::stoi(e.date.substr(8, 2))) + "日，" + e.label + "。";
  }
  if (!story.empty()) paragraphs.push_back(story);
  for (const MaterialFact& m : facts.materials) {
    if (!trim(m.text).empty()) paragraphs.push_back("《" + m.title + "》载明：" + first_sentence(m.text));
  }
  if (paragraphs.empty()) paragraphs.push_back("【待补：事实经过】");
  std::string closing = fill(ts.value("closing", ""), facts);
  if (!basis.empty()) paragraphs.push_back("本案应当适用" + basis + "的规定。");
  if (!closing.empty()) paragraphs.push_back(closing);
  std::string text;
  for (const std::string& p : paragraphs) text += (text.empty() ? "" : "\n") + p;
  return {{"kind", "prose"}, {"text", text}};
}

json evidence_content(const CaseFacts& facts) {
  json items = json::array();
  for (const MaterialFact& m : facts.materials) items.push_back("《" + m.title + "》");
  if (items.empty()) items.push_back("【待补：证据名称及来源】");
  return {{"kind", "list"}, {"items", items}};
}

bool empty_content_of(const json& content) { return content_lines(content).empty(); }
}  // namespace

std::string statute_query(const json& ts, const CaseFacts& facts) {
  std::string query = ts.value("statuteQuery", "");
  if (query.empty()) return "";
  auto cause = facts.values.find("cause");
  return cause == facts.values.end() ? query : cause->second + " " + query;
}

json sources_of(const CaseFacts& facts) {
  json out = json::array();
  for (const StatuteFact& s : facts.statutes) {
    out.push_back({{"id", s.id}, {"kind", "law"}, {"title", s.law}, {"articleNo", s.article_no}, {"text", s.text}});
  }
  return out;
}

void validate_section(json& section) {
  json issues = placeholder_issues(section["content"]);
  if (empty_content_of(section["content"])) {
    issues.push_back({{"code", "SECTION_EMPTY"}, {"message", "本节没有内容"}, {"severity", "error"}});
  }
  bool failed = false;
  for (const json& i : issues) failed = failed || i.value("severity", "") == "error";
  section["validation"] = failed ? "failed" : "passed";
  section["validationIssues"] = issues;
}

json assemble_section(const json& ts, std::string_view render_mode, const CaseFacts& facts) {
  std::string kind = section_kind(ts, render_mode);
  std::string how = ts.value("fill", "lines");
  json content;
  json sources = json::array();
  if (how == "parties") {
    content = parties_content(ts, kind, facts);
  } else if (how == "facts") {
    content = facts_content(ts, kind, facts);
    for (const StatuteFact& s : facts.statutes) sources.push_back(s.id);
  } else if (how == "evidence") {
    content = evidence_content(facts);
  } else {
    content = lines_content(ts, kind, facts);
  }
  json section = new_section(ts.value("key", ""), ts.value("title", ""), content);
  section["generatedBy"] = "assembler";
  section["sourceIds"] = sources;
  validate_section(section);
  return section;
}

}  // namespace vemo::cloud::main::documents
