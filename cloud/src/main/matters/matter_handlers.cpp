#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/deadlines/events.h"
#include "main/field_errors.h"
#include "main/intake/case_clues.h"
#include "main/matters/matters.h"
#include "main/deadlines/proceedings.h"
#include "main/deadlines/rule_tasks.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxBatch = 500;  // the case list reads at most 500 matters

// A text key of a PATCH body: absent → nothing; null or blank → null (cleared); else the trimmed line.
void clearable_line(Fields& f, const json& body, const char* key, size_t max_chars, json& changes) {
  if (!body.contains(key)) return;
  if (body[key].is_null()) {
    changes[key] = nullptr;
    return;
  }
  if (auto v = f.line(key, false, max_chars)) changes[key] = v->empty() ? json(nullptr) : json(*v);
}

// A text key of the matter's data; "" when absent or cleared.
std::string text_of(const Record& m, const char* key) {
  auto it = m.data.find(key);
  return it != m.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string no_model_reason(const Record& m) {
  std::string type = case_type_label(text_of(m, "caseType"));
  std::string role = role_label(text_of(m, "role"));
  if (type.empty() || role.empty()) return "案件类型或代理角色还没确定，暂不能套用程序线，期限需手动添加。";
  return type + "案件" + role + "方的程序线尚未建模，期限暂不自动生成，可手动添加任务。";
}
}  // namespace

Response list_matters(Request& r) { return Response::of(matter_page(r.ctx, r.tenant_id, page_of(r)).to_json()); }

Response create_matter(Request& r) {
  Fields f(r.body_json());
  NewMatter m;
  auto title = f.line("title", true, 200);
  m.case_type = f.one_of("caseType", {"civil", "criminal", "administrative", "arbitration", "execution"}, false);
  m.role = f.one_of("role", {"plaintiff", "defendant"}, false);
  m.cause_code = f.line("causeCode", false, 64);
  auto small_claims = f.boolean("smallClaims", false);
  auto foreign_related = f.boolean("foreignRelated", false);
  f.check();
  m.title = *title;
  if (m.cause_code && m.cause_code->empty()) m.cause_code.reset();
  m.small_claims = small_claims.value_or(false);
  m.foreign_related = foreign_related.value_or(false);
  return Response::of({{"matter", create_matter(r.ctx, r.tenant_id, m).to_json()}}, 201);
}

Response get_matter(Request& r) {
  Record m = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  json proceedings = proceedings_of(find_track(text_of(m, "caseType"), text_of(m, "role")),
                                    standing_events(r.ctx, r.tenant_id, m.id));
  return Response::of({{"matter", m.to_json()}, {"proceedings", proceedings}});
}

Response update_matter(Request& r) {
  const std::string& id = r.param("matterId");
  Record current = get_matter(r.ctx, r.tenant_id, id);
  const json& body = r.body_json();
  Fields f(body);
  json changes = json::object();
  if (body.contains("title")) {
    if (auto title = f.line("title", true, 200)) changes["title"] = *title;
  }
  if (body.contains("role")) {
    if (body["role"].is_null()) {
      changes["role"] = nullptr;
    } else if (auto role = f.one_of("role", {"plaintiff", "defendant"}, false)) {
      changes["role"] = *role;
    }
  }
  clearable_line(f, body, "causeCode", 64, changes);
  clearable_line(f, body, "ourParty", 200, changes);
  clearable_line(f, body, "counterparty", 200, changes);
  clearable_line(f, body, "court", 100, changes);
  clearable_line(f, body, "caseNo", 64, changes);
  f.check();
  if (changes.contains("caseNo") && changes["caseNo"].is_string() && !is_case_number(changes["caseNo"])) {
    throw field_error(400, "VALIDATION_FAILED", "案号格式不正确", "caseNo");
  }
  if (changes.empty()) return Response::of({{"matter", current.to_json()}});
  Tx tx(r.ctx.db.conn());
  Record updated = update_matter(r.ctx, r.tenant_id, id, changes, given_version(r));
  // Another role is another procedure track: its rules decide the deadlines from now on.
  if (text_of(updated, "role") != text_of(current, "role")) rederive_rule_tasks(r.ctx, r.tenant_id, updated);
  tx.commit();
  return Response::of({{"matter", updated.to_json()}});
}

Response delete_matter(Request& r) {
  delete_matters(r.ctx, r.tenant_id, {r.param("matterId")});
  return Response::empty();
}

Response batch_delete_matters(Request& r) {
  Fields f(r.body_json());
  auto ids = f.texts("ids", true, kMaxBatch, 64);
  f.check();
  delete_matters(r.ctx, r.tenant_id, *ids);
  return Response::empty();
}

Response matter_plan(Request& r) {
  Record m = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  if (find_track(text_of(m, "caseType"), text_of(m, "role"))) {
    return Response::of({{"applicable", true}, {"reason", nullptr}});
  }
  return Response::of({{"applicable", false}, {"reason", no_model_reason(m)}});
}

}  // namespace vemo::cloud::main
