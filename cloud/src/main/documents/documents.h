#pragma once
// Documents and their versions, kept as records: a document (kind "document") lives in a matter's or a
// workspace's container; each version (kind "document_version") is a record of its own, found by its
// number. A document's `drafting` tells whether a drafting run is live and how the last one ended.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"
#include "main/materials/materials.h"

namespace vemo::cloud::main::documents {

inline constexpr const char* kDocumentKind = "document";
inline constexpr const char* kVersionKind = "document_version";

struct NewDocument {
  ContainerRef container;
  std::string form;
  std::string stance;
  std::string title;
  std::string render_mode;  // "elements" or "narrative"
  std::optional<std::string> cause_code;
  std::vector<std::string> party_ids;
};

// The document with its skeleton as version 1 (authorKind system).
Record create_document(Context& ctx, const std::string& tenant_id, const NewDocument& doc, const json& tmpl);
// 404 unless a live document whose container is live.
Record get_document(Context& ctx, const std::string& tenant_id, const std::string& id);
// As get_document, and 409 WORKSPACE_READ_ONLY when its workspace is attached or archived.
Record writable_document(Context& ctx, const std::string& tenant_id, const std::string& id);
ContainerRef document_container(const Record& doc);
// Newest update first.
Listing document_page(Context& ctx, const std::string& tenant_id, const ContainerRef& container, const Page& page);

// A version of the document; 404 when it has no such number.
Record get_version(Context& ctx, const std::string& tenant_id, const Record& doc, int64_t version_no);
Record current_version(Context& ctx, const std::string& tenant_id, const Record& doc);
Listing version_page(Context& ctx, const std::string& tenant_id, const Record& doc, const Page& page);
std::vector<Record> all_versions(Context& ctx, const std::string& tenant_id, const Record& doc);  // oldest first

// Writes `sections` as the next version and moves the document on; a stale `expected` is a 409.
Record add_version(Context& ctx, const std::string& tenant_id, const std::string& doc_id, const json& sections,
                   const std::string& author_kind, const std::string& change_summary,
                   std::optional<int64_t> expected = std::nullopt, const json& more = json::object());

// {status, runId, error}; "idle" before any run.
json drafting_of(const Record& doc);
bool drafting_live(const Record& doc);
Record set_drafting(Context& ctx, const std::string& tenant_id, const std::string& doc_id, const json& drafting);

// The record as GET /documents lists it and views carry it, and the view {document, version, drafting,
// template}.
json document_json(const Record& doc);
json document_view(Context& ctx, const std::string& tenant_id, const Record& doc);
json version_json(const Record& version, bool with_sections);

// Refusals of writes: an issued document is never changed; a live run blocks new runs and rewrites.
void refuse_issued(const Record& doc);
void refuse_live_run(const Record& doc);

}  // namespace vemo::cloud::main::documents
