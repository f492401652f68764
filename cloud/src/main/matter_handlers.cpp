#include "core/body.h"
#include "main/handlers.h"
#include "main/matters.h"

namespace vemo::cloud::main {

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

}  // namespace vemo::cloud::main
