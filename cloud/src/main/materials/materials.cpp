/*
 * Stores materials as records and builds the JSON that answers show. A record's container is held
 * twice, as the record's container key and as containerType and containerId in its data, and both
 * must agree because container_of reads the data. A lookup key made of container and content hash
 * keeps the same bytes from being filed twice in one container. Category and analysis are not
 * stored with the material but joined in by file id when it is read.
 */
#include "main/materials/materials.h"

#include "core/errors.h"
#include "main/materials/analyses.h"
#include "main/materials/material_index.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kKind = "material";

// For example, hash "ab12" in matter "m1" gives "matter:m1|ab12", so the same bytes may still be
// filed in another container.
std::string duplicate_key(const ContainerRef& container, const std::string& sha256) {
  return container.key() + "|" + sha256;
}

void refuse_duplicate(Context& ctx, const ContainerRef& container, const std::string& sha256) {
  if (ctx.records->find_by_lookup(kKind, duplicate_key(container, sha256))) {
    throw errors::of(409, "MATERIAL_ALREADY_ATTACHED", "这份文件已在其中");
  }
}

// Gives an empty string for a missing key and for a value that is not a string, where json's
// value() would throw on the wrong type.
std::string text_key(const Record& r, const char* key) {
  auto it = r.data.find(key);
  return it != r.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

Record add_material(Context& ctx, const std::string& tenant_id, const ContainerRef& container, const StoredFile& file,
                    const std::string& title, const json& category_override) {
  // A file without a hash is identified by its own id, so it can only clash with itself.
  std::string sha256 = file.sha256.value_or(file.id);
  refuse_duplicate(ctx, container, sha256);
  // The hash is kept in the data so that move_material can rebuild the lookup key without loading
  // the file.
  json data = {{"containerType", container.type},
               {"containerId", container.id},
               {"fileId", file.id},
               {"title", title},
               {"categoryOverride", category_override},
               {"pinned", false},
               {"_sha256", sha256}};
  return ctx.records->create(tenant_id, kKind, container.key(), data, duplicate_key(container, sha256));
}

ContainerRef container_of(const Record& material) {
  return {text_key(material, "containerType"), text_key(material, "containerId")};
}

Record get_material(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Record r = ctx.records->get(tenant_id, kKind, id);
  // This comes second because the container is known only from the record.
  check_container(ctx, tenant_id, container_of(r));
  return r;
}

Record move_material(Context& ctx, const std::string& tenant_id, const Record& material, const ContainerRef& to) {
  std::string sha256 = text_key(material, "_sha256");
  refuse_duplicate(ctx, to, sha256);
  // The first call changes the container key and the lookup key, the second the copy in the data.
  // Without the second, container_of would still name the old container and get_material would
  // check that one.
  Record moved = ctx.records->move(tenant_id, kKind, material.id, to.key(), duplicate_key(to, sha256));
  return ctx.records->update(tenant_id, kKind, moved.id, {{"containerType", to.type}, {"containerId", to.id}});
}

Record update_material(Context& ctx, const std::string& tenant_id, const std::string& id, const json& changes,
                       int64_t version) {
  return ctx.records->update(tenant_id, kKind, id, changes, version);
}

void remove_material(Context& ctx, const std::string& tenant_id, const std::string& id) {
  ctx.records->remove(tenant_id, kKind, id);
  // The chunks are deleted outright, unlike the record, so a removed material leaves no text in
  // the index.
  drop_index(ctx, id);
}

namespace {
json with_category(Context& ctx, json material) {
  auto analysis = find_analysis(ctx, material.value("fileId", ""));
  // Null until an analysis has found a category. A user's categoryOverride stays a separate key,
  // and choosing between the two is left to the reader of the JSON.
  material["category"] = analysis && analysis->category ? json(*analysis->category) : json(nullptr);
  return material;
}
}  // namespace

json material_json(Context& ctx, const Record& material) { return with_category(ctx, material.to_json()); }

json material_entry(Context& ctx, const std::string& tenant_id, const json& material) {
  std::string file_id = material.value("fileId", "");
  auto analysis = find_analysis(ctx, file_id);
  auto file = find_file(ctx, tenant_id, file_id);
  json file_json = file ? file->to_json() : json(nullptr);
  // The full text can be long and would be repeated for the rows of a list.
  if (file) file_json.erase("extractedText");
  return {{"material", with_category(ctx, material)},
          {"analysis", analysis ? analysis->to_json() : json{{"status", "awaiting_ocr"}, {"error", nullptr}}},
          {"file", file_json}};
}

Listing material_page(Context& ctx, const std::string& tenant_id, const ContainerRef& container, const Page& page) {
  Listing out = ctx.records->list(tenant_id, kKind, container.key(), page, true);
  // Rows are replaced in place, which leaves their order and the listing's other fields as the
  // store returned them.
  for (auto& row : out.records) row = material_entry(ctx, tenant_id, row);
  return out;
}

std::vector<std::string> materials_of_file(Context& ctx, const std::string& file_id) {
  // The file id lives inside the JSON data, hence json_extract; removed materials are skipped.
  auto st = ctx.db.conn().query(
      "SELECT id FROM records WHERE kind = ? AND deleted_at IS NULL AND json_extract(data, '$.fileId') = ?", kKind,
      file_id);
  std::vector<std::string> out;
  while (st.step()) out.push_back(st.text(0));
  return out;
}

}  // namespace vemo::cloud::main
