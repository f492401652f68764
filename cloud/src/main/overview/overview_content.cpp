#include "main/overview/overview_content.h"

#include <algorithm>
#include <set>

#include "core/shipped.h"
#include "lib/text/sha256.h"
#include "lib/text/utf8.h"
#include "main/materials/analyses.h"
#include "main/catalogue/case_causes.h"
#include "main/files/files.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kFirstSentenceBytes = 240;  // about 80 characters
constexpr size_t kPassageBytes = 900;        // about 300 characters

std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::string cut(std::string_view text, size_t bytes) {
  std::string_view prefix = vemo::utf8_prefix(text, bytes);
  return std::string(prefix) + (prefix.size() < text.size() ? "…" : "");
}

std::string marker(int n) { return "[M" + std::to_string(n) + "]"; }

// The first sentence: up to the first 。！？ or line end.
std::string first_sentence(const std::string& text) {
  std::string t(vemo::trim_white_space(text));
  size_t end = t.size();
  for (const char* stop : {"。", "！", "？", "\n"}) end = std::min(end, t.find(stop));
  if (end < t.size() && t[end] != '\n') end += 3;  // keep the full stop
  return cut(vemo::trim_white_space(t.substr(0, end)), kFirstSentenceBytes);
}

// The passage after a label (诉讼请求：…) up to a blank line or the next known label.
std::string passage_after(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return {};
  size_t start = at + label.size();
  for (const char* sep : {"：", ":"}) {
    if (text.compare(start, std::string_view(sep).size(), sep) == 0) start += std::string_view(sep).size();
  }
  size_t end = text.size();
  for (const char* next : {"\n\n", "事实与理由", "事实和理由", "此致", "证据和证据来源", "答辩理由"}) {
    size_t n = text.find(next, start);
    if (n != std::string::npos) end = std::min(end, n);
  }
  return cut(vemo::trim_white_space(std::string_view(text).substr(start, end - start)), kPassageBytes);
}

json paragraph(const char* key, const char* title, const std::string& text, const json& source_ids) {
  return {{"key", key},   {"sourceId", std::string("p-") + key}, {"title", title},
          {"text", text}, {"locked", false},                    {"sourceIds", source_ids}};
}

// The cause's checklist, by its name or an ancestor's; else the default one.
const json& checklist_for(const Record& matter) {
  static const json kLists = shipped_json("overview/issue-checklists.json");
  std::set<std::string> names;
  std::string type = text_of(matter.data, "caseType"), code = text_of(matter.data, "causeCode");
  if (!code.empty() && has_cause_dictionary(type)) {
    if (auto cause = find_cause(type, code)) {
      names.insert(cause->value("name", ""));
      for (const json& a : cause->value("ancestors", json::array())) names.insert(a.value("name", ""));
    }
  }
  for (const json& list : kLists.at("checklists")) {
    for (const json& name : list.at("causes")) {
      if (names.contains(name.get<std::string>())) return list.at("issues");
    }
  }
  return kLists.at("default");
}

bool holds_any(const std::string& text, const json& words) {
  for (const json& w : words) {
    if (text.find(w.get<std::string>()) != std::string::npos) return true;
  }
  return false;
}

bool in_list(const json& list, const std::string& value) {
  return std::find(list.begin(), list.end(), json(value)) != list.end();
}

std::string party_line(const CaseInputs& in) {
  std::vector<std::string> ours, theirs;
  for (const json& p : in.parties) {
    std::string side = text_of(p, "side");
    if (side == "ours") ours.push_back(text_of(p, "name"));
    if (side == "opposing") theirs.push_back(text_of(p, "name"));
  }
  if (ours.empty() && !text_of(in.matter.data, "ourParty").empty()) ours.push_back(text_of(in.matter.data, "ourParty"));
  if (theirs.empty() && !text_of(in.matter.data, "counterparty").empty()) {
    theirs.push_back(text_of(in.matter.data, "counterparty"));
  }
  auto joined = [](const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : "、") + s;
    return out;
  };
  std::string line;
  if (!ours.empty()) line += "我方：" + joined(ours) + "。";
  if (!theirs.empty()) line += "对方：" + joined(theirs) + "。";
  return line;
}
}  // namespace

std::vector<CaseMaterial> case_materials(Context& ctx, const std::string& tenant_id, const CaseInputs& in) {
  std::vector<CaseMaterial> out;
  for (const json& entry : in.materials) {
    const json& m = member(entry, "material");
    CaseMaterial cm{static_cast<int>(out.size() + 1), text_of(m, "title"), text_of(m, "category"), {}};
    if (auto file = find_file(ctx, tenant_id, text_of(m, "fileId")); file && file->extracted_text) {
      cm.text = *file->extracted_text;
    }
    out.push_back(std::move(cm));
  }
  return out;
}

json assemble_overview(const CaseInputs& in, const std::vector<CaseMaterial>& materials, const std::string& today) {
  json paragraphs = json::array();
  const json& data = in.matter.data;

  // Summary.
  std::string summary = "案件「" + text_of(data, "title") + "」。" + party_line(in);
  if (!text_of(data, "court").empty()) summary += "受理法院：" + text_of(data, "court") + "。";
  if (!text_of(data, "caseNo").empty()) summary += "案号：" + text_of(data, "caseNo") + "。";
  json summary_sources = json::array();
  for (const CaseMaterial& m : materials) {
    std::string first = first_sentence(m.text);
    if (first.empty()) continue;
    summary += "\n" + m.title + "：" + first + " " + marker(m.number);
    summary_sources.push_back("M" + std::to_string(m.number));
  }
  paragraphs.push_back(paragraph("summary", "案情摘要", summary, summary_sources));

  // Issues with the materials they cite.
  json issues = json::array(), evidence = json::array();
  std::string issue_text;
  int n = 0;
  for (const json& item : checklist_for(in.matter)) {
    std::string id = "I" + std::to_string(++n);
    json anchors = json::array();
    std::string note;
    for (const CaseMaterial& m : materials) {
      if (in_list(item.at("categories"), m.category) || holds_any(m.text, item.at("keywords"))) {
        anchors.push_back("M" + std::to_string(m.number));
        note += (note.empty() ? "" : "；") + m.title + " " + marker(m.number);
      }
    }
    issues.push_back({{"id", id}, {"title", item.at("title")}, {"text", item.at("text")}, {"sourceIds", anchors}});
    evidence.push_back({{"issueId", id}, {"anchors", anchors}, {"note", note.empty() ? "尚无对应材料" : note}});
    issue_text += std::to_string(n) + ". " + item.at("title").get<std::string>() + "：" + item.at("text").get<std::string>() + "\n";
  }
  paragraphs.push_back(paragraph("issue", "争议焦点", std::string(vemo::trim_white_space(issue_text)), json::array()));

  // Claims and defences, where a material labels them.
  for (const auto& [key, title, label] : {std::tuple{"claims", "诉讼请求", "诉讼请求"}, std::tuple{"defenses", "答辩意见", "答辩意见"}}) {
    std::string text;
    json sources = json::array();
    for (const CaseMaterial& m : materials) {
      std::string passage = passage_after(m.text, label);
      if (passage.empty()) continue;
      text += (text.empty() ? "" : "\n") + passage + " " + marker(m.number);
      sources.push_back("M" + std::to_string(m.number));
    }
    if (!text.empty()) paragraphs.push_back(paragraph(key, title, text, sources));
  }

  std::string evidence_text;
  for (size_t i = 0; i < issues.size(); ++i) {
    evidence_text += issues[i]["title"].get<std::string>() + "：" + evidence[i]["note"].get<std::string>() + "\n";
  }
  paragraphs.push_back(paragraph("evidenceMap", "证据对应", std::string(vemo::trim_white_space(evidence_text)), json::array()));

  // Risks: overdue tasks and preservation deadlines.
  std::string risks;
  for (const json& t : in.tasks) {
    if (text_of(t, "status") != "pending") continue;
    std::string due = text_of(t, "dueAt").substr(0, std::min<size_t>(10, text_of(t, "dueAt").size()));
    bool preservation = text_of(t, "ruleCode").find("preservation") != std::string::npos ||
                        text_of(t, "title").find("保全") != std::string::npos;
    if (!due.empty() && due < today) {
      risks += "已逾期：" + text_of(t, "title") + "（" + due + "）\n";
    } else if (preservation) {
      risks += "保全期限：" + text_of(t, "title") + (due.empty() ? "" : "（" + due + " 到期）") + "\n";
    }
  }
  if (!risks.empty()) paragraphs.push_back(paragraph("risks", "风险提示", std::string(vemo::trim_white_space(risks)), json::array()));

  // Missing facts.
  static const json kChecks = shipped_json("overview/missing-facts.json").at("checks");
  bool complaint = std::any_of(materials.begin(), materials.end(), [](const CaseMaterial& m) {
    return m.category == "起诉状" || m.text.find("诉讼请求") != std::string::npos;
  });
  bool parties = !in.parties.empty() || !text_of(data, "ourParty").empty() || !text_of(data, "counterparty").empty();
  json missing = json::array();
  for (const json& c : kChecks) {
    std::string check = c.at("check");
    bool ok = check == "complaint"   ? complaint
              : check == "caseNo"    ? !text_of(data, "caseNo").empty()
              : check == "parties"   ? parties
              : check == "datedEvent" ? !in.events.empty()
                                      : true;
    if (!ok) missing.push_back(c.at("text"));
  }
  if (!missing.empty()) {
    std::string text;
    for (const json& m : missing) text += (text.empty() ? "" : "\n") + m.get<std::string>();
    paragraphs.push_back(paragraph("missingFacts", "待补事实", text, json::array()));
  }
  return {{"paragraphs", paragraphs}, {"issues", issues}, {"evidenceMap", evidence}, {"missingFacts", missing}};
}

std::string overview_input_hash(const CaseInputs& in) {
  json inputs = {{"title", member(in.matter.data, "title")},         {"caseNo", member(in.matter.data, "caseNo")},
                 {"court", member(in.matter.data, "court")},         {"causeCode", member(in.matter.data, "causeCode")},
                 {"ourParty", member(in.matter.data, "ourParty")}, {"counterparty", member(in.matter.data, "counterparty")}};
  json materials = json::array();
  for (const json& entry : in.materials) {
    materials.push_back({member(member(entry, "material"), "id"), member(member(entry, "analysis"), "status"),
                         member(member(entry, "analysis"), "updatedAt")});
  }
  json parties = json::array();
  for (const json& p : in.parties) parties.push_back({member(p, "name"), member(p, "side")});
  json events = json::array();
  for (const json& e : in.events) events.push_back(member(e, "id"));
  inputs["materials"] = materials;
  inputs["parties"] = parties;
  inputs["events"] = events;
  return vemo::sha256_hex(inputs.dump());
}

}  // namespace vemo::cloud::main
