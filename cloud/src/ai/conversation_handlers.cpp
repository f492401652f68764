#include "ai/chat_runs.h"
#include "ai/conversations.h"
#include "ai/handlers.h"
#include "core/body.h"
#include "core/errors.h"
#include "core/run_script.h"
#include "main/matters/matters.h"

namespace vemo::cloud::ai {

namespace {
constexpr size_t kMaxTitleChars = 60;
constexpr size_t kMaxBatch = 100;

void delete_conversation(Context& ctx, const std::string& tenant_id, const std::string& id) {
  stop_conversation_runs(ctx, tenant_id, id);
  ctx.records->remove(tenant_id, kConversationKind, id);
}
}  // namespace

Response list_conversations(Request& r) {
  return Response::of(r.ctx.records->list_recent(r.tenant_id, kConversationKind, "", page_of(r)).to_json());
}

Response create_conversation(Request& r) {
  Fields f(r.body_json());
  auto title = f.line("title", false, kMaxTitleChars);
  auto matter_id = f.line("matterId", false, 64);
  f.check();
  if (matter_id) main::get_matter(r.ctx, r.tenant_id, *matter_id);  // 404 unless a live matter of this tenant
  Record c = create_conversation(r.ctx, r.tenant_id, title.value_or(""), matter_id);
  return Response::of(conversation_json(c), 201);
}

Response get_conversation(Request& r) {
  Record c = get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  // The newest run, when it is still live.
  json current = nullptr;
  Listing runs = r.ctx.records->list(r.tenant_id, kRunKind, c.id, Page{1, 1}, true);
  if (!runs.records.empty()) {
    Record run = get_run(r.ctx, r.tenant_id, c.id, runs.records[0]["id"]);
    if (run_is_open(*r.ctx.runs, run.id)) current = run_view(r.ctx, run)["run"];
  }
  return Response::of({{"conversation", conversation_json(c)}, {"currentRun", current}, {"contextVersion", context_version(c)}});
}

Response update_conversation(Request& r) {
  Record c = get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  const json& body = r.body_json();
  Fields f(body);
  json changes = json::object();
  if (auto title = f.line("title", false, kMaxTitleChars)) changes["title"] = *title;
  if (auto status = f.one_of("status", {"active", "archived"}, false)) changes["status"] = *status;
  f.check();
  if (changes.empty()) return Response::of(conversation_json(c));
  return Response::of(conversation_json(r.ctx.records->update(r.tenant_id, kConversationKind, c.id, changes, given_version(r))));
}

Response delete_conversation(Request& r) {
  Record c = get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  delete_conversation(r.ctx, r.tenant_id, c.id);
  return Response::empty();
}

Response batch_delete_conversations(Request& r) {
  Fields f(r.body_json());
  auto ids = f.texts("ids", true, kMaxBatch, 64);
  f.check();
  // All of them or none: every id must be a live conversation of this tenant first.
  for (const std::string& id : *ids) get_conversation(r.ctx, r.tenant_id, id);
  Db& db = r.ctx.db.conn();
  Tx tx(db);
  for (const std::string& id : *ids) delete_conversation(r.ctx, r.tenant_id, id);
  tx.commit();
  return Response::empty();
}

Response list_messages(Request& r) {
  Record c = get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  return Response::of(message_page(r.ctx, r.tenant_id, c.id, page_of(r)).to_json());
}

}  // namespace vemo::cloud::ai
