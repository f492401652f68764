#include <map>

#include "core/body.h"
#include "core/errors.h"
#include "main/documents/documents.h"
#include "main/documents/drafting_run.h"
#include "main/documents/firm_templates.h"
#include "main/documents/handlers.h"
#include "main/documents/markers.h"
#include "main/documents/sections.h"
#include "main/documents/templates.h"
#include "main/matters/containers.h"
#include "main/matters/matters.h"
#include "main/account/phrase_learning.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kMaxKeyChars = 200;
constexpr size_t kMaxTitleChars = 200;
constexpr size_t kMaxInstructionChars = 2000;
constexpr size_t kMaxSectionsPerWrite = 200;

const std::map<std::string, std::string> kStatusLabels = {
    {"draft", "草稿"}, {"reviewing", "审核中"}, {"approved", "已定稿"}, {"issued", "已出具"}};
const std::map<std::string, std::vector<std::string>> kStatusMoves = {
    {"draft", {"reviewing"}}, {"reviewing", {"approved", "draft"}}, {"approved", {"issued", "reviewing"}}, {"issued", {"approved"}}};
const std::map<std::string, std::string> kModeLabels = {{"elements", "要素式"}, {"narrative", "叙述式"}};

ContainerRef container_from(Fields& f) {
  auto type = f.one_of("containerType", {"matter", "workspace"}, true);
  auto id = f.line("containerId", true, 64);
  return {type.value_or(""), id.value_or("")};
}

// A key of the matter the container is, "" for a workspace or a key the matter lacks.
std::string matter_key(Context& ctx, const std::string& tenant_id, const ContainerRef& c, const char* key) {
  if (c.type != "matter") return "";
  Record matter = get_matter(ctx, tenant_id, c.id);
  const json& v = member(matter.data, key);
  return v.is_string() ? v.get<std::string>() : "";
}

// The template a new document is made from: the one named, else the best fit of form and stance, else any
// of the form. The one named may be one of the firm's own.
json template_for(Request& r, Fields& f, const std::optional<std::string>& id, const std::string& form,
                  const std::string& stance, const std::string& cause, const std::string& case_type) {
  std::optional<json> tmpl;
  if (id) {
    tmpl = any_template(r.ctx, r.tenant_id, *id);
    if (!tmpl || tmpl->value("form", "") != form) f.add("templateId", "没有这个文书类型的模板");
  } else {
    const json* best = resolve_template(form, stance, cause, case_type);
    if (!best) {
      auto any = find_templates({form, std::nullopt, std::nullopt});
      if (!any.empty()) best = any.front();
    }
    if (best) tmpl = *best;
    if (!tmpl) f.add("form", "没有这种文书的模板");
  }
  f.check();
  return *tmpl;
}

Response view(Request& r, const Record& doc) { return Response::of(document_view(r.ctx, r.tenant_id, doc)); }

json& section_by_key(json& sections, const std::string& key, Fields& f) {
  for (json& s : sections) {
    if (s.value("key", "") == key) return s;
  }
  f.add("sections", "没有这一节：" + key);
  f.check();
  throw errors::internal();  // not reached: check() raised
}

std::string markdown_of(const json& content, const json* ts) {
  std::string kind = kind_of(content);
  std::string out;
  if (kind == "list") {
    int n = 0;
    for (const std::string& line : content_lines(content)) out += std::to_string(++n) + ". " + line + "\n";
  } else if (kind == "table" && member(content, "columns").size() > 1) {
    const json& columns = content["columns"];
    std::string header = "|", rule = "|";
    for (const json& c : columns) {
      header += " " + c.get<std::string>() + " |";
      rule += " --- |";
    }
    out += header + "\n" + rule + "\n";
    for (const std::string& line : content_lines(content)) {
      std::string row = "| ";
      for (char c : line) row += c == '\t' ? std::string(" | ") : std::string(1, c);
      out += row + " |\n";
    }
  } else {
    for (const std::string& line : content_lines(content, ts)) {
      if (!trim(line).empty()) out += line + "\n\n";
    }
  }
  return out;
}

std::optional<json> document_template(Request& r, const Record& doc) {
  const json& id = member(doc.data, "templateId");
  return id.is_string() ? any_template(r.ctx, r.tenant_id, id.get<std::string>()) : std::nullopt;
}
}  // namespace

Response list_documents(Request& r) {
  json query = {{"containerType", r.query_value("containerType").value_or("")},
                {"containerId", r.query_value("containerId").value_or("")}};
  Fields f(query);
  ContainerRef c = container_from(f);
  f.check();
  check_container(r.ctx, r.tenant_id, c);
  return Response::of(document_page(r.ctx, r.tenant_id, c, page_of(r, 100)).to_json());
}

Response create_document_route(Request& r) {
  const json& body = r.body_json();
  Fields f(body);
  auto key = f.line("idempotencyKey", true, kMaxKeyChars);
  ContainerRef container = container_from(f);
  auto form = f.line("form", true, 64);
  auto stance = f.one_of("stance", {"claimant", "respondent", "applicant", "third-party", "neutral"}, true);
  auto template_id = f.line("templateId", false, 100);
  auto title = f.line("title", true, kMaxTitleChars);
  auto cause = f.line("causeCode", false, 64);
  auto mode = f.one_of("renderMode", {"elements", "narrative"}, false);
  auto party_ids = f.texts("partyIds", false, 100, 64, true);
  std::string draft_mode = "ai";
  std::string instructions;
  if (body.contains("draft")) {
    json draft = body["draft"].is_object() ? body["draft"] : json::object();
    Fields d(draft, "draft");
    if (!body["draft"].is_object()) f.add("draft", "Expected object");
    draft_mode = d.one_of("mode", {"ai", "empty"}, false).value_or("ai");
    instructions = trim(d.text("instructions", false, kMaxInstructionChars).value_or(""));
    d.check();
  }
  f.check();
  return idempotent(r, *key, [&] {
    check_writable_container(r.ctx, r.tenant_id, container);
    Fields choice(body);
    // Without a cause of its own the document takes its case's.
    std::string cause_code = cause && !cause->empty() ? *cause : matter_key(r.ctx, r.tenant_id, container, "causeCode");
    json tmpl = template_for(r, choice, template_id, *form, *stance, cause_code,
                                    matter_key(r.ctx, r.tenant_id, container, "caseType"));
    NewDocument doc{container, *form, *stance, *title, mode.value_or("narrative"),
                    cause_code.empty() ? std::nullopt : std::optional<std::string>(cause_code),
                    party_ids.value_or(std::vector<std::string>{})};
    Record created = create_document(r.ctx, r.tenant_id, doc, tmpl);
    if (draft_mode == "ai") created = start_drafting(r.ctx, r.tenant_id, created, {std::nullopt, instructions});
    return Response::of(document_view(r.ctx, r.tenant_id, created), 201);
  });
}

Response get_document_route(Request& r) { return view(r, get_document(r.ctx, r.tenant_id, r.param("documentId"))); }

Response rename_document(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  Fields f(r.body_json());
  auto title = f.line("title", true, kMaxTitleChars);
  auto version = f.integer("version", true, 0, INT64_MAX);
  f.check();
  if (title->empty()) throw errors::of(400, "VALIDATION_FAILED", "文书标题不能为空", "title");
  return view(r, r.ctx.records->update(r.tenant_id, kDocumentKind, doc.id, {{"title", *title}}, *version));
}

Response delete_document(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  const json& run_id = member(drafting_of(doc), "runId");
  if (drafting_live(doc) && run_id.is_string()) {
    stop_drafting(r.ctx, r.tenant_id, doc, get_drafting_run(r.ctx, r.tenant_id, doc, run_id.get<std::string>()));
  }
  r.ctx.records->remove(r.tenant_id, kDocumentKind, doc.id);
  return Response::empty();
}

Response patch_sections(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  const json& body = r.body_json();
  Fields f(body);
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto summary = f.line("changeSummary", false, 500);
  const json& changes = member(body, "sections");
  if (!changes.is_array() || changes.empty() || changes.size() > kMaxSectionsPerWrite) {
    f.add("sections", "Expected array of 1 to 200 sections");
  }
  f.check();
  refuse_issued(doc);
  refuse_live_run(doc);
  json sections = current_version(r.ctx, r.tenant_id, doc).data["sections"];
  for (size_t i = 0; i < changes.size(); ++i) {
    const json& change = changes[i];
    std::string at = "sections." + std::to_string(i);
    json object = change.is_object() ? change : json::object();
    Fields c(object, at);
    auto key = c.line("key", true, 100);
    auto locked = c.boolean("locked", false);
    c.check();
    json& section = section_by_key(sections, *key, f);
    if (locked) section["locked"] = *locked;
    if (change.contains("content")) {
      auto content = checked_content(c, at + ".content", change["content"], kind_of(section["content"]));
      c.check();
      // The user's own wording teaches the writing preferences.
      learn_from_edit(r.ctx, r.tenant_id, r.user_id, doc.id, content_text(section["content"]), content_text(*content));
      section["content"] = *content;
      if (section["generatedBy"].is_null()) section["generatedBy"] = "user";
      section["narrativeOverride"] = false;
      if (!section["validation"].is_null()) section["validation"] = "passed";
      section["validationIssues"] = placeholder_issues(*content);
    }
  }
  return view(r, add_version(r.ctx, r.tenant_id, doc.id, sections, "user", summary.value_or("手动编辑"), *version));
}

Response change_status(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  Fields f(r.body_json());
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto status = f.one_of("status", {"draft", "reviewing", "approved", "issued"}, true);
  f.line("note", false, 500);
  f.check();
  refuse_live_run(doc);
  std::string from = doc.data.value("status", "draft");
  const auto& moves = kStatusMoves.at(kStatusMoves.count(from) ? from : "draft");
  if (std::find(moves.begin(), moves.end(), *status) == moves.end()) {
    throw errors::of(422, "STATUS_TRANSITION_INVALID",
                     "文书不能从「" + kStatusLabels.at(from) + "」改为「" + kStatusLabels.at(*status) + "」", "status");
  }
  return view(r, r.ctx.records->update(r.tenant_id, kDocumentKind, doc.id, {{"status", *status}}, *version));
}

Response convert_document(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  Fields f(r.body_json());
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto to = f.one_of("to", {"elements", "narrative"}, true);
  auto acknowledged = f.boolean("acknowledgeLoss", false);
  f.check();
  refuse_issued(doc);
  refuse_live_run(doc);
  if (doc.version != *version) throw errors::version_conflict();
  if (doc.data.value("renderMode", "") == *to) {
    throw errors::of(422, "SAME_RENDER_MODE", "文书已经是" + kModeLabels.at(*to), "to");
  }
  auto tmpl = document_template(r, doc);
  if (!tmpl) throw errors::of(422, "TEMPLATE_INVALID", "模板不可用");
  Record current = current_version(r.ctx, r.tenant_id, doc);
  // Hand edits since the last version the service wrote do not survive a change of structure.
  if (current.data.value("authorKind", "") == "user" && !acknowledged.value_or(false)) {
    throw errors::of(409, "CONVERSION_LOSSY", "转换会丢失手动修改");
  }
  bool drafted = false;
  for (const json& s : current.data["sections"]) drafted = drafted || !s["generatedBy"].is_null();
  json sections = drafted ? assembled_sections(r.ctx, r.tenant_id, doc, *tmpl, *to, current.data["sections"])
                          : skeleton_sections(*tmpl, *to);
  return view(r, add_version(r.ctx, r.tenant_id, doc.id, sections, drafted ? "ai" : "system", "转为" + kModeLabels.at(*to),
                             *version, {{"renderMode", *to}}));
}

// The sections under their headings; the title is left to the page or file that carries the text, so it
// stands once. A first line that repeats its heading (此致 under 此致) is not repeated either.
Response document_markdown(Request& r) {
  Record doc = get_document(r.ctx, r.tenant_id, r.param("documentId"));
  auto tmpl = document_template(r, doc);
  std::string md;
  Record current = current_version(r.ctx, r.tenant_id, doc);
  for (const json& s : current.data["sections"]) {
    std::string title = s.value("title", "");
    std::string body = without_markers(markdown_of(s["content"], template_section(tmpl ? &*tmpl : nullptr, s.value("key", ""))));
    if (body.rfind(title + "\n", 0) == 0) body.erase(0, body.find_first_not_of('\n', title.size()));
    while (!body.empty() && body.back() == '\n') body.pop_back();
    md += (md.empty() ? "" : "\n") + std::string("## ") + title + "\n" + (body.empty() ? "" : "\n" + body + "\n");
  }
  return Response::of({{"markdown", md}});
}

}  // namespace vemo::cloud::main::documents
