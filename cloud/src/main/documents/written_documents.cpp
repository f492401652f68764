#include "main/documents/written_documents.h"

#include <stdexcept>

#include "core/records.h"
#include "main/documents/documents.h"
#include "main/documents/sections.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

json list_content(json items, const std::string& when_empty) {
  if (items.empty()) items.push_back(when_empty);
  return {{"kind", "list"}, {"items", std::move(items)}};
}

json prose_content(const std::string& text) { return {{"kind", "prose"}, {"text", text}}; }

json write_document(Context& ctx, const std::string& tenant_id, const WrittenDocument& written) {
  const json* tmpl = find_template(written.template_id);
  if (!tmpl) throw std::logic_error("no shipped template " + written.template_id);
  json sections = json::array();
  for (const json& s : member(member(*tmpl, "definition"), "sections")) {
    std::string key = s.value("key", "");
    if (!written.contents.contains(key)) continue;
    json section = new_section(key, s.value("title", ""), written.contents.at(key));
    section["generatedBy"] = "assembler";
    sections.push_back(std::move(section));
  }
  NewDocument doc{written.container, tmpl->value("form", ""), tmpl->value("stance", "neutral"), written.title,
                  "narrative", std::nullopt, {}};
  Tx tx(ctx.db.conn());
  Record created = create_document(ctx, tenant_id, doc, *tmpl);
  Record done = add_version(ctx, tenant_id, created.id, sections, "ai", written.change_summary, std::nullopt,
                            {{"drafting", {{"status", "completed"}, {"runId", nullptr}, {"error", nullptr}}}});
  json view = document_view(ctx, tenant_id, done);
  tx.commit();
  return view;
}

}  // namespace vemo::cloud::main::documents
