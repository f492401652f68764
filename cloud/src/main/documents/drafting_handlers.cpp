#include "core/body.h"
#include "core/errors.h"
#include "core/runlog.h"
#include "main/documents/documents.h"
#include "main/documents/drafting_run.h"
#include "main/documents/handlers.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kMaxInstructionChars = 2000;

Response started(const Record& doc) {
  return Response::of({{"runId", member(drafting_of(doc), "runId")}}, 202);
}
}  // namespace

Response redraft_document(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  Fields f(r.body_json());
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto instructions = f.text("instructions", false, kMaxInstructionChars);
  f.check();
  refuse_issued(doc);
  if (doc.data.value("status", "") == "approved") {
    throw errors::of(422, "DOCUMENT_APPROVED", "已定稿的文书不能重新起草，先退回草稿");
  }
  refuse_live_run(doc);
  if (doc.version != *version) throw errors::version_conflict();
  return started(start_drafting(r.ctx, r.tenant_id, doc, {std::nullopt, trim(instructions.value_or(""))}, *version));
}

Response revise_section(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  Fields f(r.body_json());
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto instruction = f.text("instruction", true, kMaxInstructionChars);
  f.check();
  if (trim(*instruction).empty()) throw errors::of(400, "VALIDATION_FAILED", "请写明改写要求", "instruction");
  refuse_issued(doc);
  refuse_live_run(doc);
  if (doc.version != *version) throw errors::version_conflict();
  std::string key = r.param("sectionKey");
  bool found = false;
  Record current = current_version(r.ctx, r.tenant_id, doc);
  for (const json& s : current.data["sections"]) {
    if (s.value("key", "") != key) continue;
    found = true;
    if (s.value("locked", false)) throw errors::of(422, "SECTION_LOCKED", "已锁定的分节不能改写，先解锁");
  }
  if (!found) throw errors::not_found();
  return started(start_drafting(r.ctx, r.tenant_id, doc, {key, trim(*instruction)}, *version));
}

Response stop_drafting_run(Request& r) {
  Record doc = get_document(r.ctx, r.tenant_id, r.param("documentId"));
  stop_drafting(r.ctx, r.tenant_id, doc, get_drafting_run(r.ctx, r.tenant_id, doc, r.param("runId")));
  return Response::empty();
}

Response drafting_run_events(Request& r) {
  Record doc = get_document(r.ctx, r.tenant_id, r.param("documentId"));
  Record run = get_drafting_run(r.ctx, r.tenant_id, doc, r.param("runId"));
  return r.ctx.runs->stream(run.id, RunLog::after_seq_of(r));
}

}  // namespace vemo::cloud::main::documents
