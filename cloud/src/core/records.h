#pragma once
// The generic record layer: tenant, kind, container, id, integer version, timestamps, soft delete.
// A record's own keys live in `data`; keys starting with "_" stay inside the service.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud {

struct Record {
  std::string id;
  std::string tenant_id;
  std::string kind;
  std::string container;
  int64_t version = 1;
  json data;
  int64_t created_at = 0;
  int64_t updated_at = 0;
  std::optional<int64_t> deleted_at;

  // data without private keys, plus id, version, createdAt, updatedAt (and deletedAt when deleted)
  json to_json() const;
};

struct Listing {
  json records = json::array();
  int64_t total = 0;
  json to_json() const { return {{"records", records}, {"total", total}}; }
};

class Records {
 public:
  explicit Records(Context& ctx) : ctx_(ctx) {}

  // `lookup` is an optional indexed key for finding a record by something other than its id.
  Record create(const std::string& tenant_id, const std::string& kind, const std::string& container, json data,
                std::optional<std::string> lookup = std::nullopt);
  std::optional<Record> find(const std::string& tenant_id, const std::string& kind, const std::string& id) const;
  Record get(const std::string& tenant_id, const std::string& kind, const std::string& id) const;  // 404
  std::optional<Record> find_by_lookup(const std::string& kind, const std::string& lookup) const;
  // Merges `patch` into data. With an expected version a stale write is a 409.
  Record update(const std::string& tenant_id, const std::string& kind, const std::string& id, const json& patch,
                std::optional<int64_t> expected_version = std::nullopt);
  // Replaces data with `data`, keeping its private keys; a stale expected version is a 409.
  Record replace(const std::string& tenant_id, const std::string& kind, const std::string& id, json data,
                 std::optional<int64_t> expected_version = std::nullopt);
  void remove(const std::string& tenant_id, const std::string& kind, const std::string& id);  // soft
  // A soft-deleted record, or nothing when it is live or unknown.
  std::optional<Record> find_deleted(const std::string& tenant_id, const std::string& kind,
                                     const std::string& id) const;
  // Undoes a soft delete and moves the version; 404 unless the record is deleted.
  Record restore(const std::string& tenant_id, const std::string& kind, const std::string& id);
  // Puts a live record into another container, with the lookup key that goes with it there.
  Record move(const std::string& tenant_id, const std::string& kind, const std::string& id,
              const std::string& container, std::optional<std::string> lookup);
  // Oldest first, or newest first; both stable.
  Listing list(const std::string& tenant_id, const std::string& kind, const std::string& container, const Page& page,
               bool newest_first = false) const;
  // Most recently updated first (of equal times, the newer record first).
  Listing list_recent(const std::string& tenant_id, const std::string& kind, const std::string& container,
                      const Page& page) const;
  // Every live record of a kind in all containers, most recently updated first.
  std::vector<Record> all_recent(const std::string& tenant_id, const std::string& kind) const;

 private:
  Context& ctx_;
};

// Answers a repeated key with the first answer, without running `produce` again. `produce` must answer at
// once (start slow work as a job and answer with its id); only successful answers are remembered.
Response idempotent(Request& r, const std::string& key, const std::function<Response()>& produce);

}  // namespace vemo::cloud
