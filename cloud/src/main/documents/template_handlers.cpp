#include "core/body.h"
#include "core/errors.h"
#include "main/documents/handlers.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr int64_t kMaxTemplateVersion = 1000000;
}  // namespace

Response list_templates(Request& r) {
  Page page = page_of(r, 100);
  TemplateQuery q{r.query_value("form"), r.query_value("stance"), r.query_value("domain")};
  std::vector<const json*> all = find_templates(q);
  json records = json::array();
  for (size_t i = page.offset(); i < all.size() && records.size() < static_cast<size_t>(page.size); ++i) {
    records.push_back(template_record(*all[i]));
  }
  return Response::of({{"records", records}, {"total", all.size()}});
}

Response list_template_forms(Request&) { return Response::of({{"entries", form_entries()}}); }

Response get_template(Request& r) {
  std::optional<int64_t> version;
  if (r.query_value("version")) version = query_int(r, "version", 1, 1, kMaxTemplateVersion);
  const json* tmpl = find_template(r.param("templateId"), version);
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
