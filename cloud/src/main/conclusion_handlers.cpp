#include "ai/conversations.h"
#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/matters.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kConclusionKind = "adopted_conclusion";
}  // namespace

Response adopt_conclusion(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  auto conversation_id = f.line("conversationId", true, 64);
  auto message_id = f.line("messageId", true, 64);
  f.check();
  // Only an answer given in one of this matter's conversations can become its conclusion.
  auto conversation = r.ctx.records->find(r.tenant_id, ai::kConversationKind, *conversation_id);
  if (!conversation || conversation->data.value("matterId", json(nullptr)) != json(matter.id)) throw errors::not_found();
  auto message = ai::find_message(r.ctx, r.tenant_id, *message_id);
  if (!message || message->container != conversation->id || message->data.value("role", "") != "assistant" ||
      message->data.value("text", "").empty()) {
    throw errors::not_found();
  }
  std::string lookup = matter.id + ":" + message->id;
  if (r.ctx.records->find_by_lookup(kConclusionKind, lookup)) {
    throw errors::of(409, "ALREADY_ADOPTED", "这条回答已经采纳过了");
  }
  const json& answer = message->data.value("answer", json(nullptr));
  json data = {{"matterId", matter.id},
               {"conversationId", conversation->id},
               {"messageId", message->id},
               {"text", message->data.value("text", "")},
               {"sources", answer.is_object() ? answer.value("sources", json::array()) : json::array()}};
  return Response::of(r.ctx.records->create(r.tenant_id, kConclusionKind, matter.id, std::move(data), lookup).to_json(),
                      201);
}

}  // namespace vemo::cloud::main
