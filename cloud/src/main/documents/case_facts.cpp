#include "main/documents/case_facts.h"

#include <algorithm>

#include "knowledge/library.h"
#include "main/catalogue/case_causes.h"
#include "main/deadlines/events.h"
#include "main/files/files.h"
#include "main/materials/materials.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr int64_t kChinaOffsetS = 8 * 3600;

std::string text_of(const json& object, const char* key) {
  const json& v = member(object, key);
  return v.is_string() ? trim(v.get<std::string>()) : std::string();
}

void put(CaseFacts& facts, const char* token, const std::string& value) {
  if (!value.empty()) facts.values[token] = value;
}

std::string chinese_date(const std::string& iso) {
  // "2026-03-05" → "2026年3月5日"
  if (iso.size() != 10) return iso;
  return iso.substr(0, 4) + "年" + std::to_string(std::stoi(iso.substr(5, 2))) + "月" +
         std::to_string(std::stoi(iso.substr(8, 2))) + "日";
}

std::string event_label(const json* track, const std::string& code) {
  if (track) {
    for (const json& e : member(*track, "events")) {
      if (e.value("code", "") == code) return e.value("name", code);
    }
  }
  return code;
}

void read_matter(Context& ctx, const std::string& tenant_id, const std::string& matter_id, CaseFacts& facts) {
  Record m = get_matter(ctx, tenant_id, matter_id);
  put(facts, "title", text_of(m.data, "title"));
  put(facts, "court", text_of(m.data, "court"));
  put(facts, "caseNo", text_of(m.data, "caseNo"));
  put(facts, "ourParty", text_of(m.data, "ourParty"));
  put(facts, "counterparty", text_of(m.data, "counterparty"));
  std::string case_type = text_of(m.data, "caseType");
  if (std::string code = text_of(m.data, "causeCode"); !code.empty()) {
    if (auto cause = find_cause(case_type.empty() ? "civil" : case_type, code)) put(facts, "cause", cause->value("name", ""));
  }
  for (const Record& p : parties_of(ctx, tenant_id, m.id)) {
    PartyFact party;
    party.side = text_of(p.data, "side");
    party.name = text_of(p.data, "name");
    party.variant = text_of(p.data, "entityType") == "organization" ? "legal-person" : "natural-person";
    party.details = member(p.data, "details").is_object() ? p.data["details"] : json::object();
    facts.parties.push_back(party);
  }
  const json* track = find_track(case_type, text_of(m.data, "role"));
  for (const StandingEvent& e : standing_events(ctx, tenant_id, m.id)) {
    facts.events.push_back({e.occurred_at, event_label(track, e.code)});
  }
  std::stable_sort(facts.events.begin(), facts.events.end(), [](const EventFact& a, const EventFact& b) { return a.date < b.date; });
}

void read_materials(Context& ctx, const std::string& tenant_id, const ContainerRef& container, CaseFacts& facts) {
  auto st = ctx.db.conn().query(
      "SELECT json_extract(data, '$.title'), json_extract(data, '$.fileId') FROM records WHERE tenant_id = ? AND "
      "kind = 'material' AND container = ? AND deleted_at IS NULL ORDER BY seq",
      tenant_id, container.key());
  while (st.step()) {
    MaterialFact m{st.is_null(0) ? "" : st.text(0), ""};
    if (!st.is_null(1)) {
      if (auto file = find_file(ctx, tenant_id, st.text(1)); file && file->extracted_text) m.text = *file->extracted_text;
    }
    facts.materials.push_back(m);
  }
}
}  // namespace

std::string variant_of_name(const std::string& name) {
  for (const char* word : {"公司", "厂", "中心", "银行", "集团", "协会", "事务所", "合作社", "委员会", "医院", "学校"}) {
    if (name.find(word) != std::string::npos) return "legal-person";
  }
  return "natural-person";
}

CaseFacts gather_facts(Context& ctx, const std::string& tenant_id, const Record& doc) {
  CaseFacts facts;
  std::string today = iso_date_of((ctx.clock.now_s() + kChinaOffsetS) / 86400);
  facts.values["todayIso"] = today;
  facts.values["today"] = chinese_date(today);
  ContainerRef container{text_of(doc.data, "containerType"), text_of(doc.data, "containerId")};
  if (container.type == "matter") read_matter(ctx, tenant_id, container.id, facts);
  read_materials(ctx, tenant_id, container, facts);
  return facts;
}

std::vector<StatuteFact> retrieve_statutes(Context& ctx, const std::string& query, size_t limit) {
  std::vector<StatuteFact> out;
  if (!ctx.statutes || trim(query).empty()) return out;
  for (const auto& hit : ctx.statutes->search(query, limit)) {
    out.push_back({hit.article->chunk_id, hit.article->title, hit.article->article_no, hit.article->text});
  }
  return out;
}

}  // namespace vemo::cloud::main::documents
