#include "main/recycle_bin/recycle_bin.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/auth.h"
#include "core/errors.h"
#include "core/records.h"
#include "main/documents/firm_templates.h"
#include "main/files/files.h"
#include "main/materials/materials.h"
#include "main/files/recognition.h"
#include "main/tasks/tasks.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

namespace {
constexpr std::array kBinTypes = {"matter", "workspace", "document", "material", "party", "template"};

// Undeletes one record kept as records of kind `type`, with what belongs to it.
using Restorer = void (*)(Context&, const std::string& tenant_id, const Record& deleted);

void restore_matter(Context& ctx, const std::string& tenant_id, const Record& matter) {
  Tx tx(ctx.db.conn());
  ctx.records->restore(tenant_id, "matter", matter.id);
  restore_container_tasks(ctx, tenant_id, {"matter", matter.id}, *matter.deleted_at);
  tx.commit();
}

// Back only into a live case or workspace that may still be written to, as deleting it required.
void check_restorable_into(Context& ctx, const std::string& tenant_id, const ContainerRef& container) {
  try {
    check_writable_container(ctx, tenant_id, container);
  } catch (const ApiError& e) {
    if (e.status != 404) throw;
    throw errors::of(409, "CONTAINER_DELETED", "所属案件或工作区已在回收站，请先恢复它");
  }
}

void restore_material(Context& ctx, const std::string& tenant_id, const Record& material) {
  check_restorable_into(ctx, tenant_id, container_of(material));
  // The same bytes filed again since: the container keeps one copy.
  if (ctx.records->find_by_lookup("material", container_of(material).key() + "|" +
                                                   material.data.value("_sha256", ""))) {
    throw errors::of(409, "MATERIAL_ALREADY_ATTACHED", "这份文件已在其中");
  }
  ctx.records->restore(tenant_id, "material", material.id);
  // Its retrieval index went with it.
  if (auto file = find_file(ctx, tenant_id, material.data.value("fileId", ""))) {
    request_index(ctx, material.id, *file);
  }
}

// A party's record names its case or workspace by id alone.
void restore_party(Context& ctx, const std::string& tenant_id, const Record& party) {
  const char* type = ctx.records->find(tenant_id, "matter", party.container) ? "matter" : "workspace";
  check_restorable_into(ctx, tenant_id, {type, party.container});
  ctx.records->restore(tenant_id, "party", party.id);
}

void restore_document(Context& ctx, const std::string& tenant_id, const Record& doc) {
  check_restorable_into(ctx, tenant_id, {doc.data.value("containerType", ""), doc.data.value("containerId", "")});
  ctx.records->restore(tenant_id, "document", doc.id);
}

// Nothing goes into the bin along with a firm template.
void restore_firm_template(Context& ctx, const std::string& tenant_id, const Record& tmpl) {
  ctx.records->restore(tenant_id, documents::kFirmTemplateKind, tmpl.id);
}

// `role`: the least role that may delete the kind, and so restore it.
struct Kind {
  const char* type;
  Restorer restore;
  const char* role;
};
constexpr std::array kRestorable = {Kind{"matter", restore_matter, "member"},
                                    Kind{"workspace", restore_workspace, "member"},
                                    Kind{"material", restore_material, "member"},
                                    Kind{"party", restore_party, "member"},
                                    Kind{"document", restore_document, "member"},
                                    Kind{documents::kFirmTemplateKind, restore_firm_template, "admin"}};

const Kind* restorable(const std::string& type) {
  for (const auto& kind : kRestorable) {
    if (type == kind.type) return &kind;
  }
  return nullptr;
}

// Parties are known by their name.
std::string title_of(const Record& r) {
  for (const char* key : {"title", "name"}) {
    auto it = r.data.find(key);
    if (it != r.data.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

struct Deleted {
  json entry;
  int64_t deleted_at;
  int64_t seq;
};

std::vector<Deleted> deleted_of(Context& ctx, const std::string& tenant_id, const char* type, int64_t limit) {
  auto st = ctx.db.conn().query(
      "SELECT id, COALESCE(json_extract(data, '$.title'), json_extract(data, '$.name')), deleted_at, seq FROM records "
      "WHERE tenant_id = ? AND kind = ? AND deleted_at IS NOT NULL ORDER BY deleted_at DESC, seq DESC LIMIT ?",
      tenant_id, type, limit);
  std::vector<Deleted> out;
  while (st.step()) {
    json title = st.is_null(1) ? json("") : json(st.text(1));
    out.push_back({{{"type", type}, {"id", st.text(0)}, {"title", title}, {"deletedAt", iso_instant(st.integer(2))}},
                   st.integer(2),
                   st.integer(3)});
  }
  return out;
}
}  // namespace

bool is_bin_type(const std::string& type) {
  return std::find(kBinTypes.begin(), kBinTypes.end(), type) != kBinTypes.end();
}

json bin_entries(Context& ctx, const std::string& tenant_id, const std::optional<std::string>& type, int64_t limit) {
  std::vector<Deleted> all;
  for (const auto& kind : kRestorable) {
    if (type && *type != kind.type) continue;
    auto some = deleted_of(ctx, tenant_id, kind.type, limit);
    all.insert(all.end(), some.begin(), some.end());
  }
  std::sort(all.begin(), all.end(), [](const Deleted& a, const Deleted& b) {
    return a.deleted_at != b.deleted_at ? a.deleted_at > b.deleted_at : a.seq > b.seq;
  });
  json out = json::array();
  for (size_t i = 0; i < all.size() && static_cast<int64_t>(i) < limit; ++i) out.push_back(all[i].entry);
  return out;
}

json restore_from_bin(Context& ctx, const std::string& tenant_id, const std::string& role, const std::string& type,
                      const std::string& id) {
  const Kind* kind = restorable(type);
  if (!kind) throw errors::not_found();
  if (auth::rank(role) < auth::rank(kind->role)) throw errors::forbidden();
  auto deleted = ctx.records->find_deleted(tenant_id, type, id);
  if (!deleted) throw errors::not_found();
  kind->restore(ctx, tenant_id, *deleted);
  return {{"type", type}, {"id", id}, {"title", title_of(*deleted)}};
}

}  // namespace vemo::cloud::main
