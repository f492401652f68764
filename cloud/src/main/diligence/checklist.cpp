/*
 * Keeps the checklist of a due diligence workspace: seeds it from a shipped list, matches the
 * workspace's materials to its items by keyword, and reports what is still open. Items are records
 * under the workspace, and their `status` is the state that matching, manual changes and
 * open_items share. Seeding comes first, since matching only updates items that exist. Every entry
 * point passes through diligence_workspace, which turns away workspaces of another kind.
 */
#include "main/diligence/checklist.h"

#include <algorithm>

#include "core/errors.h"
#include "core/records.h"
#include "core/shipped.h"
#include "main/materials/analyses.h"
#include "main/files/files.h"
#include "main/materials/materials.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

namespace {
const char* kItemKind = "diligence_item";
// The statuses checklist_json counts from zero; missing and suggested are open, matched and waived
// are settled.
const char* const kStatuses[] = {"missing", "suggested", "matched", "waived"};
// Fixed marks for where the keyword was found, not measured probabilities: title or category
// weighs more than the text.
const double kByTitle = 0.9;
const double kByText = 0.6;
// Size of the single page read, for items and for materials alike; entries beyond it are not
// looked at.
const int64_t kMostItems = 1000;

// `writing` selects the stricter lookup for callers that change the checklist. The kind is checked
// after it, so a workspace that cannot be reached fails there first.
Record diligence_workspace(Context& ctx, const std::string& tenant_id, const std::string& id, bool writing) {
  Record w = writing ? writable_workspace(ctx, tenant_id, id) : get_workspace(ctx, tenant_id, id);
  if (member(w.data, "kind") != "diligence") {
    throw errors::of(409, "WORKSPACE_KIND_MISMATCH", "这个工作区不是尽调工作区");
  }
  return w;
}

// The listing gives JSON entries; each is fetched again by id as a Record, whose data also holds
// the `_keywords` that matching needs.
std::vector<Record> items_of(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  std::vector<Record> out;
  for (const json& r : ctx.records->list(tenant_id, kItemKind, workspace_id, Page{1, kMostItems}).records) {
    out.push_back(ctx.records->get(tenant_id, kItemKind, r.value("id", "")));
  }
  return out;
}

// Names the public fields one by one, which keeps `_keywords` out of the answer. `confidence`
// appears only once matching has set it.
json item_json(const Record& item) {
  json out = {{"key", member(item.data, "key")},         {"no", member(item.data, "no")},
              {"label", member(item.data, "label")},     {"required", member(item.data, "required")},
              {"status", member(item.data, "status")},   {"hint", member(item.data, "hint")},
              {"materialIds", member(item.data, "materialIds")}, {"note", member(item.data, "note")}};
  if (member(item.data, "confidence").is_number()) out["confidence"] = item.data["confidence"];
  return out;
}

json checklist_json(const std::vector<Record>& items) {
  json list = json::array();
  json counts = json::object();
  // Starting at zero makes every status appear in `counts`, even when no item has it.
  for (const char* s : kStatuses) counts[s] = 0;
  for (const Record& item : items) {
    list.push_back(item_json(item));
    std::string status = member(item.data, "status");
    counts[status] = counts.value(status, 0) + 1;
  }
  return {{"items", list}, {"counts", counts}};
}

// Keys are unique only within a workspace's list, so the search stays inside it; an unknown key
// answers as not found.
Record item_by_key(Context& ctx, const std::string& tenant_id, const std::string& workspace_id, const std::string& key) {
  for (Record& item : items_of(ctx, tenant_id, workspace_id)) {
    if (member(item.data, "key") == key) return item;
  }
  throw errors::not_found();
}

// One keyword is enough, found anywhere as an exact run of bytes, so Latin letters must agree in
// case. An empty list matches nothing.
bool mentions(const std::string& text, const json& keywords) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](const json& k) { return text.find(k.get<std::string>()) != std::string::npos; });
}

// A material prepared once for the match, so its file is not looked up again for each item.
struct Analysed {
  std::string id;
  std::string title_and_category;
  std::string text;
};
}  // namespace

json diligence_checklist(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  diligence_workspace(ctx, tenant_id, workspace_id, false);
  return checklist_json(items_of(ctx, tenant_id, workspace_id));
}

json seed_checklist(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  Tx tx(ctx.db.conn());
  diligence_workspace(ctx, tenant_id, workspace_id, true);
  // Seeds only an empty checklist, so calling again returns the items with their statuses
  // untouched. The check and the creation share the transaction, and a failure midway leaves no
  // partial list to be taken for a seeded one.
  if (items_of(ctx, tenant_id, workspace_id).empty()) {
    int64_t no = 0;
    const json shipped = shipped_json("diligence/checklist.json");
    for (const json& item : shipped.at("items")) {
      ctx.records->create(tenant_id, kItemKind, workspace_id,
                          {{"key", item.at("key")},
                           {"no", ++no},
                           {"label", item.at("label")},
                           {"required", item.at("required")},
                           {"hint", item.at("hint")},
                           {"status", "missing"},
                           {"materialIds", json::array()},
                           {"note", ""},
                           {"_keywords", item.at("keywords")}});
    }
  }
  json out = checklist_json(items_of(ctx, tenant_id, workspace_id));
  tx.commit();
  return out;
}

json set_item_status(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                     const std::string& key, const std::string& status) {
  diligence_workspace(ctx, tenant_id, workspace_id, true);
  Record item = item_by_key(ctx, tenant_id, workspace_id, key);
  // Passes only the status. An item set to matched or waived here is left alone by later matching;
  // set back to missing or suggested, it is open to it again.
  return item_json(ctx.records->update(tenant_id, kItemKind, item.id, {{"status", status}}));
}

// Works in two passes: first gather the title, category and text of materials whose analysis is
// completed, then test every item against all of them. Updates and the final reading share one
// transaction.
json match_materials(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  Tx tx(ctx.db.conn());
  diligence_workspace(ctx, tenant_id, workspace_id, true);
  std::vector<Analysed> analysed;
  int64_t skipped = 0;
  Listing materials = material_page(ctx, tenant_id, {"workspace", workspace_id}, Page{1, kMostItems});
  for (const json& entry : materials.records) {
    const json& material = entry.at("material");
    std::string status = member(entry.at("analysis"), "status").is_string() ? entry["analysis"]["status"].get<std::string>() : "";
    if (status == "failed") continue;  // finished, with nothing to read
    // No analysis yet, or one still under way: counted, so the user learns that a later run may
    // find more.
    if (status != "completed") {
      ++skipped;
      continue;
    }
    auto file = find_file(ctx, tenant_id, material.value("fileId", ""));
    const json& category = member(material, "category");
    // The line break keeps a keyword from matching across the end of the title and the start of
    // the category. Without a file or extracted text the text is empty, and only title and
    // category can match.
    analysed.push_back({material.value("id", ""),
                        material.value("title", "") + "\n" + (category.is_string() ? category.get<std::string>() : ""),
                        file && file->extracted_text ? *file->extracted_text : std::string()});
  }

  int64_t backed = 0;
  for (const Record& item : items_of(ctx, tenant_id, workspace_id)) {
    const std::string status = member(item.data, "status");
    const json& keywords = member(item.data, "_keywords");
    json by_title = json::array(), by_text = json::array();
    for (const auto& m : analysed) {
      // A material goes into at most one list, and a hit in the title or category hides one in its
      // text.
      if (mentions(m.title_and_category, keywords)) by_title.push_back(m.id);
      else if (mentions(m.text, keywords)) by_text.push_back(m.id);
    }
    json changes = json::object();
    // Settled items keep their status and materials; a suggested one can still rise to matched.
    if (status != "matched" && status != "waived") {
      // Title hits win outright: with material A hit by title and B by text, the item becomes
      // matched at 0.9 with A alone, and B is not listed. Without A it would be suggested at 0.6
      // with B.
      if (!by_title.empty()) {
        changes = {{"status", "matched"}, {"confidence", kByTitle}, {"materialIds", by_title}};
      } else if (!by_text.empty()) {
        changes = {{"status", "suggested"}, {"confidence", kByText}, {"materialIds", by_text}};
      }
    }
    // No hit means no write, so an earlier suggestion stays when this run finds nothing.
    if (!changes.empty()) ctx.records->update(tenant_id, kItemKind, item.id, changes);
    const json& ids = changes.empty() ? member(item.data, "materialIds") : changes["materialIds"];
    // Counts items that have materials after this run, whether matched, suggested or waived, so
    // the `matched` figure returned can differ from `counts.matched`.
    if (ids.is_array() && !ids.empty()) ++backed;
  }
  // Read again, because the items in the loop are copies from before the updates.
  json out = checklist_json(items_of(ctx, tenant_id, workspace_id));
  tx.commit();
  out["matched"] = backed;
  out["skippedMaterials"] = skipped;
  return out;
}

// Gives other code the same check of access and kind that the changes here go through.
Record writable_diligence_workspace(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  return diligence_workspace(ctx, tenant_id, workspace_id, true);
}

json open_items(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  json out = json::array();
  for (const Record& item : items_of(ctx, tenant_id, workspace_id)) {
    std::string status = member(item.data, "status");
    // A suggestion counts as open until it is matched or waived; its status goes along so the
    // reader can tell it from an item with nothing found.
    if (status != "missing" && status != "suggested") continue;
    out.push_back({{"no", member(item.data, "no")},
                   {"label", member(item.data, "label")},
                   {"required", member(item.data, "required")},
                   {"hint", member(item.data, "hint")},
                   {"status", status}});
  }
  return out;
}

}  // namespace vemo::cloud::main
