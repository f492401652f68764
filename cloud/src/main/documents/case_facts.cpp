#include "main/documents/case_facts.h"

#include <algorithm>

#include "knowledge/legal_topics.h"
#include "knowledge/library.h"
#include "main/calculators/money.h"
#include "main/catalogue/case_causes.h"
#include "main/catalogue/tracks.h"
#include "main/deadlines/events.h"
#include "main/documents/readable_text.h"
#include "main/files/files.h"
#include "main/intake/drafts.h"
#include "main/materials/materials.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"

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

const json* event_type(const json* track, const std::string& code) {
  if (track) {
    for (const json& e : member(*track, "events")) {
      if (e.value("code", "") == code) return &e;
    }
  }
  return nullptr;
}

// The dispute is what happened before any proceeding, and money changing hands at any time; filings,
// hearings and judgments are steps of the proceedings.
bool of_dispute(const json* type) {
  if (!type) return false;
  if (type->value("stage", "") == "prelitigation") return true;
  return !type->contains("stage") && member(member(member(*type, "payloadSchema"), "properties"), "amount").is_object();
}

// A party's phone: its details' own, else its service address's.
void take_phone(json& details, const json& record) {
  if (details.contains("phone")) return;
  const json& phone = member(member(record, "serviceAddress"), "phone");
  if (phone.is_string() && !trim(phone.get<std::string>()).empty()) details["phone"] = phone;
}

// The matter's particulars, parties and events; its role (plaintiff, defendant or "").
std::string read_matter(Context& ctx, const std::string& tenant_id, const std::string& matter_id, CaseFacts& facts) {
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
    take_phone(party.details, p.data);
    facts.parties.push_back(party);
  }
  const json* track = find_track(case_type, text_of(m.data, "role"));
  for (const StandingEvent& e : standing_events(ctx, tenant_id, m.id)) {
    const json* type = event_type(track, e.code);
    facts.events.push_back({e.occurred_at, type ? type->value("name", e.code) : e.code, of_dispute(type)});
  }
  std::stable_sort(facts.events.begin(), facts.events.end(), [](const EventFact& a, const EventFact& b) { return a.date < b.date; });
  return text_of(m.data, "role");
}

// The narratives saved at intake (a draft the lawyer discarded is not the case), oldest first.
void read_narrative(Context& ctx, const std::string& tenant_id, const std::string& matter_id, CaseFacts& facts) {
  auto st = ctx.db.conn().query(
      "SELECT json_extract(data, '$.sourceText') FROM records WHERE tenant_id = ? AND kind = ? AND container = ? AND "
      "deleted_at IS NULL AND json_extract(data, '$.status') <> 'discarded' ORDER BY seq",
      tenant_id, std::string(kIntakeDraftKind), matter_id);
  while (st.step()) {
    std::string text = st.is_null(0) ? "" : trim(st.text(0));
    if (!text.empty()) facts.narrative += (facts.narrative.empty() ? "" : "\n") + text;
  }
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
    m.clean = reads_cleanly(m.text);
    facts.materials.push_back(m);
  }
}

// The articles that control the claims of the cause, from the topic table: never keyword neighbours, which
// may cut against our side (the rule on unagreed interest for a lender who agreed 12 %). An article the
// library does not hold is left out.
void read_statutes(Context& ctx, CaseFacts& facts) {
  auto cause = facts.values.find("cause");
  if (!ctx.statutes || cause == facts.values.end()) return;
  for (const knowledge::LegalTopic* topic : knowledge::topics_for_cause(cause->second)) {
    for (const knowledge::TopicArticle& a : topic->controlling) {
      const knowledge::Article* article = ctx.statutes->find(a.law, a.article);
      bool quoted = false;
      for (const StatuteFact& s : facts.statutes) quoted = quoted || (article && s.id == article->chunk_id);
      if (article && !quoted) facts.statutes.push_back({article->chunk_id, article->title, article->article_no, article->text});
    }
  }
}

// The loan the narrative states, gaps filled from the materials that read cleanly, and the token values it
// gives. The names stand in for the matter's own only where it has none: the lender is ours unless our
// client defends.
void read_loan(CaseFacts& facts, bool we_defend) {
  facts.loan = read_loan_terms(facts.narrative);
  for (const MaterialFact& m : facts.materials) {
    if (m.clean) fill_gaps(facts.loan, read_loan_terms(m.text));
  }
  const LoanTerms& loan = facts.loan;
  put(facts, "ourParty", facts.values.count("ourParty") ? "" : we_defend ? loan.borrower : loan.lender);
  put(facts, "counterparty", facts.values.count("counterparty") ? "" : we_defend ? loan.lender : loan.borrower);
  if (loan.principal_fen) put(facts, "principal", yuan_text(*loan.principal_fen));
  if (loan.annual_rate) put(facts, "annualRate", percent_text(*loan.annual_rate));
  if (!loan.loan_date.empty()) put(facts, "loanDate", chinese_date(loan.loan_date));
  if (!loan.due_date.empty()) put(facts, "dueDate", chinese_date(loan.due_date));
  // Agreed interest runs from the day the money was lent.
  if (loan.annual_rate && !loan.loan_date.empty()) put(facts, "interestStart", chinese_date(loan.loan_date));
  if (loan.unpaid) put(facts, "repayment", "借款到期后，被告至今未偿还借款本金及利息。");
}
}  // namespace

std::string chinese_date(const std::string& iso) {
  if (iso.size() != 10) return iso;
  return iso.substr(0, 4) + "年" + std::to_string(std::stoi(iso.substr(5, 2))) + "月" +
         std::to_string(std::stoi(iso.substr(8, 2))) + "日";
}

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
  bool we_defend = false;
  if (container.type == "matter") {
    we_defend = read_matter(ctx, tenant_id, container.id, facts) == "defendant";
    read_narrative(ctx, tenant_id, container.id, facts);
  }
  read_materials(ctx, tenant_id, container, facts);
  read_loan(facts, we_defend);
  read_statutes(ctx, facts);
  return facts;
}

}  // namespace vemo::cloud::main::documents
