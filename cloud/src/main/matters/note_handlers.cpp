#include "core/body.h"
#include "core/errors.h"
#include "main/matters/containers.h"
#include "main/handlers.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxNoteChars = 5000;

std::optional<std::string> note_text(Fields& f) {
  auto text = f.text("text", true, kMaxNoteChars);
  if (text && trim(*text).empty()) {
    f.add("text", "Required");
    return std::nullopt;
  }
  return text ? std::optional(trim(*text)) : std::nullopt;
}
}  // namespace

Response list_notes(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::read);
  return Response::of(r.ctx.records->list(r.tenant_id, kNoteKind, c.id, page_of(r), true).to_json());
}

Response create_note(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  const json& body = r.body_json();
  Fields f(body);
  auto text = note_text(f);
  json note = {{"pinned", false}};
  if (body.contains("sourceRef") && !body["sourceRef"].is_null()) {
    const json ref_body = body["sourceRef"].is_object() ? body["sourceRef"] : json::object();
    Fields sf(ref_body, "sourceRef");
    if (!body["sourceRef"].is_object()) f.add("sourceRef", "Expected object");
    auto kind = sf.one_of("kind", {"chat", "material", "document", "overview"}, true);
    auto id = sf.line("id", true, 64);
    auto anchor = sf.line("anchor", false, 200);
    sf.check();
    json ref = {{"kind", *kind}, {"id", *id}};
    if (anchor && !anchor->empty()) ref["anchor"] = *anchor;
    note["sourceRef"] = ref;
  }
  f.check();
  note["text"] = *text;
  return Response::of(r.ctx.records->create(r.tenant_id, kNoteKind, c.id, note).to_json(), 201);
}

Response update_note(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  Record n = matter_record(r.ctx, r.tenant_id, kNoteKind, c.id, r.param("noteId"));
  const json& body = r.body_json();
  Fields f(body);
  json changes = json::object();
  if (body.contains("text")) {
    if (auto text = note_text(f)) changes["text"] = *text;
  }
  if (body.contains("pinned")) {
    if (auto pinned = f.boolean("pinned", true)) changes["pinned"] = *pinned;
  }
  f.check();
  if (changes.empty()) return Response::of(n.to_json());
  return Response::of(r.ctx.records->update(r.tenant_id, kNoteKind, n.id, changes, given_version(r)).to_json());
}

Response delete_note(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  Record n = matter_record(r.ctx, r.tenant_id, kNoteKind, c.id, r.param("noteId"));
  r.ctx.records->remove(r.tenant_id, kNoteKind, n.id);
  return Response::empty();
}

}  // namespace vemo::cloud::main
