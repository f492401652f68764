#include "main/overview/overview_store.h"

#include "core/db.h"
#include "core/errors.h"
#include "core/util.h"
#include "main/overview/overview_content.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kOverviewKind = "matter_overview";
constexpr const char* kVersionKind = "matter_overview_version";

const char* const kContentKeys[] = {"paragraphs", "issues", "evidenceMap", "missingFacts"};

json content_of(const json& data) {
  json out = json::object();
  for (const char* key : kContentKeys) out[key] = member(data, key).is_null() ? json::array() : data[key];
  return out;
}

// The new paragraphs with every locked one of `before` kept as it was.
json keep_locked(const json& fresh, const json& before) {
  json out = fresh;
  for (const json& old : before) {
    if (!old.value("locked", false)) continue;
    bool replaced = false;
    for (json& p : out) {
      if (p.value("key", "") == old.value("key", "")) {
        p = old;
        replaced = true;
      }
    }
    if (!replaced) out.push_back(old);
  }
  return out;
}

int64_t ms_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_number_integer() ? v.get<int64_t>() : 0;
}
}  // namespace

std::optional<Record> find_overview(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  auto found = ctx.records->find_by_lookup(kOverviewKind, tenant_id + ":" + matter_id);
  if (!found || found->tenant_id != tenant_id) return std::nullopt;
  return found;
}

bool generating(const Record& overview) { return member(overview.data, "status") == "generating"; }

Record queue_generation(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  json queued = {{"status", "generating"}, {"error", nullptr}, {"_readyAtMs", ctx.clock.now_ms() + kGenerationPaceMs}};
  if (auto existing = find_overview(ctx, tenant_id, matter_id)) {
    return ctx.records->update(tenant_id, kOverviewKind, existing->id, queued);
  }
  json data = queued;
  data.update({{"matterId", matter_id}, {"generatedAt", nullptr}, {"currentVersionNo", 0}, {"inputHash", nullptr},
               {"paragraphs", json::array()}, {"issues", json::array()}, {"evidenceMap", json::array()},
               {"missingFacts", json::array()}});
  return ctx.records->create(tenant_id, kOverviewKind, matter_id, data, tenant_id + ":" + matter_id);
}

Record settled_overview(Context& ctx, const std::string& tenant_id, const Record& overview) {
  if (!generating(overview) || ctx.clock.now_ms() < ms_of(overview.data, "_readyAtMs")) return overview;
  std::string matter_id = overview.data.at("matterId");
  CaseInputs in = case_inputs(ctx, tenant_id, matter_id);
  json content = assemble_overview(in, case_materials(ctx, tenant_id, in), china_date(ctx.clock.now_ms()));
  content["paragraphs"] = keep_locked(content["paragraphs"], member(overview.data, "paragraphs"));
  Tx tx(ctx.db.conn());
  Record ready = ctx.records->update(tenant_id, kOverviewKind, overview.id,
                                     {{"status", "ready"},
                                      {"generatedAt", iso_instant(ctx.clock.now_ms())},
                                      {"inputHash", overview_input_hash(in)}});
  ready = save_version(ctx, tenant_id, ready, content, "ai", std::nullopt);
  tx.commit();
  return ready;
}

json overview_json(const Record& overview) {
  json out = overview.to_json();
  out.erase("matterId");
  return out;
}

Record save_version(Context& ctx, const std::string& tenant_id, const Record& overview, const json& content,
                    const std::string& author_kind, std::optional<int64_t> expected_version) {
  std::string matter_id = overview.data.at("matterId");
  Page all;
  all.size = 1;
  int64_t next = ctx.records->list(tenant_id, kVersionKind, matter_id, all).total + 1;
  ctx.records->create(tenant_id, kVersionKind, matter_id,
                      {{"versionNo", next}, {"authorKind", author_kind}, {"content", content_of(content)}});
  json patch = content_of(content);
  patch["currentVersionNo"] = next;
  return ctx.records->update(tenant_id, kOverviewKind, overview.id, patch, expected_version);
}

json versions_of(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  Page all;
  all.size = 1000000;
  json out = json::array();
  for (const json& v : ctx.records->list(tenant_id, kVersionKind, matter_id, all, true).records) {
    out.push_back({{"versionNo", v.at("versionNo")}, {"createdAt", v.at("createdAt")}, {"authorKind", v.at("authorKind")}});
  }
  return out;
}

json version_content(Context& ctx, const std::string& tenant_id, const std::string& matter_id, int64_t n) {
  Page all;
  all.size = 1000000;
  for (const json& v : ctx.records->list(tenant_id, kVersionKind, matter_id, all).records) {
    if (v.value("versionNo", int64_t{0}) == n) {
      auto full = ctx.records->get(tenant_id, kVersionKind, v.at("id").get<std::string>());
      return full.data.at("content");
    }
  }
  throw errors::not_found();
}

}  // namespace vemo::cloud::main
