/*
 * Answers the HTTP requests about materials: listing, attaching, reading, changing, deleting,
 * analysing, copying and moving them. Handlers read their input through query values or Fields,
 * then load the record with the three-argument get_material, which also checks its container.
 * Changes to a material or its container pass check_writable_container before anything is written.
 * The storage work is left to functions of the same names with more parameters, so overload
 * resolution decides whether a call means the handler or the store. New materials also get an
 * index request, and a freshly attached one an analysis request.
 */
#include "core/body.h"
#include "core/errors.h"
#include "lib/text/utf8.h"
#include "main/materials/analyses.h"
#include "main/handlers.h"
#include "main/materials/material_analysis.h"
#include "main/materials/materials.h"
#include "main/files/recognition.h"

namespace vemo::cloud::main {

namespace {
// One limit for titles a client sends and for titles taken from a file name.
constexpr size_t kMaxTitle = 120;

ContainerRef container_in_query(const Request& r) {
  auto type = r.query_value("containerType");
  if (!type || (*type != "matter" && *type != "workspace")) {
    throw errors::bad_query("containerType", "Invalid enum value. Expected 'matter' | 'workspace'");
  }
  auto id = r.query_value("containerId");
  // Trimming serves only the blank test; the id goes on as it was sent.
  if (!id || trim(*id).empty()) throw errors::bad_query("containerId", "Required");
  return {*type, *id};
}

// The `to` of a copy or move.
ContainerRef target_of(Request& r) {
  const json& body = r.body_json();
  Fields f(body);
  // The conditional yields a temporary value, which the const reference keeps alive until the
  // function returns.
  const json& to = body.contains("to") ? body["to"] : json();
  if (!to.is_object()) {
    f.add("to", to.is_null() ? "Required" : "Expected object");
    // The check has to end the request here, since the code below needs an object to read from.
    f.check();
  }
  Fields t(to, "to");
  auto type = t.one_of("type", {"matter", "workspace"}, true);
  auto id = t.line("id", true, 64);
  t.check();
  // Dereferencing relies on check() having refused a missing type or id.
  return {*type, *id};
}

// A file's name as a title: at most 120 characters.
std::string title_of_name(const std::string& filename) {
  // Steps by whole characters, so the cut never splits a UTF-8 sequence: 120 Chinese characters of
  // three bytes each end at byte 360. An undecodable byte counts as one character, which keeps the
  // loop moving.
  std::string title = trim(filename);
  size_t chars = 0, end = 0;
  while (end < title.size() && chars < kMaxTitle) {
    auto c = decode_utf8_at(title, end);
    end += c ? c->length : 1;
    ++chars;
  }
  return title.substr(0, end);
}

std::string file_id_of(const Record& material) { return material.data.value("fileId", ""); }
}  // namespace

Response list_materials(Request& r) {
  ContainerRef container = container_in_query(r);
  Page page = page_of(r);
  check_container(r.ctx, r.tenant_id, container);
  return Response::of(material_page(r.ctx, r.tenant_id, container, page).to_json());
}

Response attach_material(Request& r) {
  Fields f(r.body_json());
  auto type = f.one_of("containerType", {"matter", "workspace"}, true);
  auto container_id = f.line("containerId", true, 64);
  auto file_id = f.line("fileId", true, 64);
  auto title = f.line("title", false, kMaxTitle);
  f.check();
  ContainerRef container{*type, *container_id};
  check_writable_container(r.ctx, r.tenant_id, container);
  StoredFile file = get_confirmed_file(r.ctx, r.tenant_id, *file_id);
  std::string chosen = title && !title->empty() ? *title : title_of_name(file.filename);
  // The title falls back from the client's to the file's name, then to a fixed one when that name
  // is blank. A duplicate throws here, before any analysis or indexing is requested.
  Record material = add_material(r.ctx, r.tenant_id, container, file, chosen.empty() ? "未命名材料" : chosen, nullptr);
  request_analysis(r.ctx, file, false);
  // The file is read again so that indexing gets its state after the analysis request, not the
  // copy loaded above.
  request_index(r.ctx, material.id, get_file(r.ctx, r.tenant_id, file.id));
  return Response::of(material_json(r.ctx, material), 201);
}

Response get_material(Request& r) {
  Record material = get_material(r.ctx, r.tenant_id, r.param("materialId"));
  json entry = material_entry(r.ctx, r.tenant_id, material.to_json());
  auto analysis = find_analysis(r.ctx, file_id_of(material));
  // The overview stays null until the analysis has completed, so a client can tell "not yet" from
  // an empty result.
  entry["overview"] = analysis && analysis->status == "completed" ? analysis->overview : json(nullptr);
  return Response::of(entry);
}

Response update_material(Request& r) {
  const std::string& id = r.param("materialId");
  check_writable_container(r.ctx, r.tenant_id, container_of(get_material(r.ctx, r.tenant_id, id)));
  const json& body = r.body_json();
  Fields f(body);
  auto version = f.integer("version", true, 0, INT64_MAX);
  // Only keys present in the body enter the changes, so an absent key leaves the stored value
  // alone.
  json changes = json::object();
  if (body.contains("title")) {
    if (auto title = f.line("title", true, kMaxTitle)) changes["title"] = *title;
  }
  if (body.contains("category")) {
    auto category = f.line("category", true, 20);
    if (category && !is_material_category(*category)) f.add("category", "Unknown category");
    else if (category) changes["categoryOverride"] = *category;
  }
  if (body.contains("pinned")) {
    if (auto pinned = f.boolean("pinned", true)) changes["pinned"] = *pinned;
  }
  // A body with only a version is refused. The ok() test keeps this error from joining another
  // one: an unknown category also leaves the changes empty, but is reported alone.
  if (f.ok() && changes.empty()) f.add("title", "Required");
  f.check();
  return Response::of(material_json(r.ctx, update_material(r.ctx, r.tenant_id, id, changes, *version)));
}

Response delete_material(Request& r) {
  const std::string& id = r.param("materialId");
  check_writable_container(r.ctx, r.tenant_id, container_of(get_material(r.ctx, r.tenant_id, id)));
  remove_material(r.ctx, r.tenant_id, id);
  return Response::empty();
}

Response material_text(Request& r) {
  Record material = get_material(r.ctx, r.tenant_id, r.param("materialId"));
  StoredFile file = get_file(r.ctx, r.tenant_id, file_id_of(material));
  // Both conditions matter: the status says recognition is done, and the text is dereferenced
  // below.
  if (file.ocr_status != "completed" || !file.extracted_text) {
    throw errors::of(409, "MATERIAL_TEXT_NOT_READY", "全文还没准备好，识别完成后再看");
  }
  return Response::of({{"text", *file.extracted_text}});
}

Response analyze_material(Request& r) {
  Record material = get_material(r.ctx, r.tenant_id, r.param("materialId"));
  Fields f(r.body_json());
  auto force = f.boolean("force", false);
  f.check();
  request_analysis(r.ctx, get_file(r.ctx, r.tenant_id, file_id_of(material)), force.value_or(false));
  return Response::of(material_json(r.ctx, material));
}

Response copy_material(Request& r) {
  Record material = get_material(r.ctx, r.tenant_id, r.param("materialId"));
  ContainerRef to = target_of(r);
  check_writable_container(r.ctx, r.tenant_id, to);
  StoredFile file = get_file(r.ctx, r.tenant_id, file_id_of(material));
  // The copy keeps the title and chosen category but starts unpinned, as add_material sets that
  // itself. It needs no analysis request because analyses are looked up by file id, which both
  // materials share.
  Record copy = add_material(r.ctx, r.tenant_id, to, file, material.data.value("title", ""),
                             material.data.value("categoryOverride", json(nullptr)));
  request_index(r.ctx, copy.id, file);
  return Response::of(material_json(r.ctx, copy), 201);
}

Response move_material(Request& r) {
  Record material = get_material(r.ctx, r.tenant_id, r.param("materialId"));
  ContainerRef to = target_of(r);
  // Tested before the move because the material's own duplicate key would otherwise be found in
  // the target and reported as an already attached file.
  if (to.key() == container_of(material).key()) {
    throw errors::of(409, "SAME_CONTAINER", "同一容器内不能移动");
  }
  // A move changes two containers, so both must be writable; a copy checks only its target.
  check_writable_container(r.ctx, r.tenant_id, container_of(material));
  check_writable_container(r.ctx, r.tenant_id, to);
  return Response::of(material_json(r.ctx, move_material(r.ctx, r.tenant_id, material, to)));
}

}  // namespace vemo::cloud::main
