#include <algorithm>
#include <map>

#include "lib/text/sha256.h"
#include "lib/text/utf8.h"
#include "main/overview/case_inputs.h"
#include "main/overview/handlers.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kNoteTitleBytes = 120;

json text_or_null(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() && !v.get<std::string>().empty() ? v : json(nullptr);
}

std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

json entry(const char* kind, const json& record, const json& date, const std::string& title, const json& text) {
  json e = {{"kind", kind}, {"refId", record.at("id")}, {"date", date}, {"title", title}};
  if (!text.is_null()) e["text"] = text;
  if (date.is_null()) e["dateText"] = "日期待定";
  return e;
}

const char* work_kind_label(const std::string& kind) {
  if (kind == "fee") return "收费";
  if (kind == "expense") return "支出";
  return "工时";
}
}  // namespace

Response matter_timeline(Request& r) {
  CaseInputs in = case_inputs(r.ctx, r.tenant_id, r.param("matterId"));
  json entries = json::array();
  for (const json& e : in.events) {
    entries.push_back(entry("event", e, e.at("occurredAt"), event_name(in.track, text_of(e, "type")),
                            text_or_null(member(e, "payload"), "note")));
  }
  for (const json& t : in.tasks) entries.push_back(entry("task", t, member(t, "dueAt"), text_of(t, "title"), nullptr));
  // Each listed material is {material, analysis, file}.
  for (const json& listed : in.materials) {
    const json& m = member(listed, "material");
    std::string title = text_of(m, "title");
    if (title.empty()) title = text_of(member(listed, "file"), "filename");
    entries.push_back(entry("material", m, member(m, "createdAt"), title, text_or_null(m, "category")));
  }
  for (const json& w : in.records) {
    entries.push_back(entry("record", w, member(w, "occurredAt"), work_kind_label(text_of(w, "kind")),
                            text_or_null(w, "description")));
  }
  for (const json& n : in.notes) {
    std::string text = text_of(n, "text");
    std::string title(vemo::utf8_prefix(text, kNoteTitleBytes));
    entries.push_back(entry("note", n, n.at("createdAt"), title, title.size() < text.size() ? json(text) : json(nullptr)));
  }
  // Newest first, undated last.
  std::stable_sort(entries.begin(), entries.end(), [](const json& a, const json& b) {
    if (a["date"].is_null() || b["date"].is_null()) return !a["date"].is_null() && b["date"].is_null();
    return a["date"].get<std::string>() > b["date"].get<std::string>();
  });
  return Response::of({{"entries", entries}});
}

Response matter_relations(Request& r) {
  CaseInputs in = case_inputs(r.ctx, r.tenant_id, r.param("matterId"));
  json nodes = json::array(), edges = json::array();
  std::map<std::string, std::string> last_of_side;  // side → the last party node of that side
  for (const json& p : in.parties) {
    std::string id = p.at("id");
    std::string side = text_of(p, "side");
    json node = {{"id", id}, {"kind", "party"}, {"label", text_of(p, "name")}, {"role", member(p, "role")}};
    if (!side.empty()) node["side"] = side;
    nodes.push_back(node);
    if (side == "ours" || side == "opposing" || side == "third") {
      if (auto it = last_of_side.find(side); it != last_of_side.end()) {
        edges.push_back({{"from", it->second}, {"to", id}, {"kind", "same_side"}, {"label", "同方"}});
      }
      last_of_side[side] = id;
    }
    const json& agents = member(p, "agents");
    for (size_t i = 0; agents.is_array() && i < agents.size(); ++i) {
      std::string agent_id = id + ":agent:" + std::to_string(i + 1);
      std::string label = text_of(agents[i], "name");
      if (std::string firm = text_of(agents[i], "firm"); !firm.empty()) label += "（" + firm + "）";
      nodes.push_back({{"id", agent_id}, {"kind", "agent"}, {"label", label}});
      edges.push_back({{"from", agent_id}, {"to", id}, {"kind", "agent"}, {"label", "代理"}});
    }
  }
  return Response::of({{"nodes", nodes}, {"edges", edges}});
}

Response matter_ai_snapshot(Request& r) {
  CaseInputs in = case_inputs(r.ctx, r.tenant_id, r.param("matterId"));
  json facts = json::array(), tasks = json::array();
  for (const json& e : in.events) {
    facts.push_back({{"id", e.at("id")}, {"occurredAt", e.at("occurredAt")}, {"type", e.at("type")},
                     {"payload", member(e, "payload").is_object() ? e["payload"] : json::object()}});
  }
  for (const json& t : in.tasks) {
    tasks.push_back({{"id", t.at("id")}, {"title", member(t, "title")}, {"dueDate", member(t, "dueAt")},
                     {"status", member(t, "status")}});
  }
  // The hash moves exactly when what the AI sees of the case moves.
  std::string hash = vemo::sha256_hex(json({{"facts", facts}, {"tasks", tasks}}).dump());
  return Response::of({{"facts", facts}, {"tasks", tasks}, {"versionHash", hash}});
}

}  // namespace vemo::cloud::main
