#include "main/documents/assembler.h"

#include "main/documents/readable_text.h"
#include "main/documents/sections.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
const std::map<std::string, std::string> kTokenNames = {
    {"court", "受理法院"},        {"caseNo", "案号"},           {"cause", "案由"},       {"ourParty", "我方当事人"},
    {"counterparty", "对方当事人"}, {"title", "案件名称"},       {"today", "日期"},       {"todayIso", "日期"},
    {"principal", "借款本金"},     {"annualRate", "约定年利率"}, {"loanDate", "借款日期"}, {"dueDate", "还款期限"},
    {"interestStart", "利息起算日"}, {"repayment", "还款情况"},
};

// What a pleading must state of each party (民事诉讼法第一百二十四条), by variant: detail key and the name of
// its placeholder when unknown.
const std::vector<std::pair<std::string, std::string>> kPersonItems = {
    {"gender", "性别"}, {"birthDate", "出生日期"}, {"ethnicity", "民族"}, {"employer", "工作单位和职务或者职业"},
    {"address", "住址"}, {"phone", "联系方式"}};
const std::vector<std::pair<std::string, std::string>> kOrganisationItems = {
    {"address", "住所地"}, {"legalRepresentative", "法定代表人或者主要负责人姓名"}, {"position", "职务"}, {"phone", "联系方式"}};

const std::vector<std::pair<std::string, std::string>>& required_items(const std::string& variant) {
  return variant == "legal-person" ? kOrganisationItems : kPersonItems;
}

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

// The detail, or its placeholder when the pleading requires it; "" for an unknown optional one.
std::string item(const PartyFact& p, const std::string& key) {
  std::string value = detail(p, key.c_str());
  if (!value.empty()) return value;
  for (const auto& [required, name] : required_items(p.variant)) {
    if (required == key) return "【待补：" + name + "】";
  }
  return "";
}

json party_fields(const json& group, const PartyFact& p) {
  json out = json::array();
  for (const json& f : variant_fields(group, p.variant)) {
    std::string key = f.value("key", "");
    std::string value = key == "name" ? p.name : item(p, key);
    out.push_back({{"key", key}, {"value", value.empty() ? json(nullptr) : json(value)}});
  }
  return out;
}

std::string party_line(const std::string& title, const PartyFact& p) {
  std::vector<std::string> parts = {p.name};
  auto add = [&](const std::string& prefix, const std::string& value, const std::string& suffix = "") {
    if (!value.empty()) parts.push_back(prefix + value + suffix);
  };
  if (p.variant == "legal-person") {
    add("住所地", item(p, "address"));
    add("统一社会信用代码", item(p, "creditCode"));
    add("法定代表人", item(p, "legalRepresentative"));
    add("", item(p, "position"));
  } else {
    add("", item(p, "gender"));
    add("", item(p, "birthDate"), "出生");
    add("", item(p, "ethnicity"));
    add("", item(p, "employer"));
    add("公民身份号码", item(p, "idNumber"));
    add("住", item(p, "address"));
  }
  add("联系方式：", item(p, "phone"));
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
  std::string flat = trim(flattened(text));
  size_t end = flat.find("。");
  return end == std::string::npos ? flat.substr(0, std::min<size_t>(flat.size(), 300)) : flat.substr(0, end + 3);
}

// 《民法典》第六百七十五条、第六百七十六条: articles of the same law follow its name once.
std::string citation(const CaseFacts& facts) {
  std::string out;
  for (size_t i = 0; i < facts.statutes.size(); ++i) {
    const StatuteFact& s = facts.statutes[i];
    bool same_law = i > 0 && facts.statutes[i - 1].law == s.law;
    out += (i ? "、" : "") + (same_law ? std::string() : "《" + s.law + "》") + s.article_no;
  }
  return out;
}

// How the dispute is told: the template's story of the case when the case states its terms, else the
// narrative saved at intake; then the recorded events it does not already tell (of a first-instance
// pleading only those of the dispute). Materials are quoted only when nothing else tells the facts, and
// only where their text reads cleanly; the others are cited by name.
struct Told {
  std::vector<std::string> paragraphs;
  std::vector<const EventFact*> events;
};

Told told_facts(const json& ts, const CaseFacts& facts) {
  Told out;
  const json& story = member(ts, "story");
  if (story.is_array() && !story.empty() && !facts.loan.empty()) {
    std::string told;
    for (const json& line : story) told += fill(line.get<std::string>(), facts);
    out.paragraphs.push_back(told);
  } else {
    for (const std::string& line : content_lines({{"kind", "prose"}, {"text", facts.narrative}})) {
      if (!trim(line).empty()) out.paragraphs.push_back(trim(line));
    }
  }
  std::string told_so_far;
  for (const std::string& p : out.paragraphs) told_so_far += p;
  bool dispute_only = ts.value("tells", "") == "dispute";
  for (const EventFact& e : facts.events) {
    if ((dispute_only && !e.of_dispute) || told_so_far.find(chinese_date(e.date)) != std::string::npos) continue;
    out.events.push_back(&e);
  }
  if (!out.paragraphs.empty() || !out.events.empty()) return out;
  for (const MaterialFact& m : facts.materials) {
    if (trim(m.text).empty()) continue;
    out.paragraphs.push_back(m.clean ? "《" + m.title + "》载明：" + first_sentence(m.text) : "详见《" + m.title + "》。");
  }
  return out;
}

json facts_content(const json& ts, const std::string& kind, const CaseFacts& facts) {
  std::string basis = citation(facts);
  Told told = told_facts(ts, facts);
  if (kind == "table") {
    json rows = json::array();
    for (const std::string& p : told.paragraphs) rows.push_back({"", p});
    for (const EventFact* e : told.events) rows.push_back({e->date, e->label});
    if (rows.empty()) rows.push_back({"【待补：时间】", "【待补：事实经过】"});
    if (!basis.empty()) rows.push_back({"法律依据", basis});
    json columns = member(ts, "columns").is_array() ? ts["columns"] : json::array({"时间", "事实"});
    return {{"kind", "table"}, {"columns", columns}, {"rows", rows}};
  }
  std::vector<std::string> paragraphs = told.paragraphs;
  std::string events;
  for (const EventFact* e : told.events) events += chinese_date(e->date) + "，" + e->label + "。";
  if (!events.empty()) paragraphs.push_back(events);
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
