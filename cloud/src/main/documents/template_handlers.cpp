#include "core/body.h"
#include "core/errors.h"
#include "main/documents/firm_templates.h"
#include "main/documents/handlers.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr int64_t kMaxTemplateVersion = 1000000;
}  // namespace

// The platform's templates, then the firm's active ones.
Response list_templates(Request& r) {
  Page page = page_of(r, 100);
  TemplateQuery q{r.query_value("form"), r.query_value("stance"), r.query_value("domain")};
  std::vector<const json*> platform = find_templates(q);
  std::vector<json> firm = active_firm_templates(r.ctx, r.tenant_id, q);
  size_t total = platform.size() + firm.size();
  json records = json::array();
  for (size_t i = page.offset(); i < total && records.size() < static_cast<size_t>(page.size); ++i) {
    records.push_back(template_record(i < platform.size() ? *platform[i] : firm[i - platform.size()]));
  }
  return Response::of({{"records", records}, {"total", total}});
}

Response list_template_forms(Request&) { return Response::of({{"entries", form_entries()}}); }

Response get_template(Request& r) {
  std::optional<int64_t> version;
  if (r.query_value("version")) version = query_int(r, "version", 1, 1, kMaxTemplateVersion);
  auto tmpl = any_template(r.ctx, r.tenant_id, r.param("templateId"), version);
  if (!tmpl) throw errors::not_found();
  json out = template_record(*tmpl);
  out["definition"] = (*tmpl)["definition"];
  return Response::of(out);
}

Response resolve_template_route(Request& r) {
  Fields f(r.body_json());
  auto form = f.line("form", true, 64);
  auto stance = f.line("stance", true, 32);
  auto cause = f.line("causeCode", false, 64);
  auto case_type = f.line("caseType", false, 32);
  f.check();
  const json* tmpl = resolve_template(*form, *stance, cause.value_or(""), case_type.value_or(""));
  if (!tmpl) throw errors::of(404, "NOT_FOUND", "没有找到合适的模板");
  return Response::of(template_record(*tmpl));
}

}  // namespace vemo::cloud::main::documents
