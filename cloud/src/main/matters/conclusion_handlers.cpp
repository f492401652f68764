#include "core/body.h"
#include "core/errors.h"
#include "main/ai_port.h"
#include "main/handlers.h"
#include "main/matters/matters.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kConclusionKind = "adopted_conclusion";

json conclusion_json(const Record& c) {
  json out = c.to_json();
  out["adoptedAt"] = out["createdAt"];
  return out;
}

Record conclusion_of(Request& r, const Record& matter) {
  Record c = r.ctx.records->get(r.tenant_id, kConclusionKind, r.param("conclusionId"));
  if (c.container != matter.id) throw errors::not_found();
  return c;
}
}  // namespace

// Newest first.
Response list_conclusions(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Page all;
  all.size = 1000;
  json out = json::array();
  for (const json& c : r.ctx.records->list(r.tenant_id, kConclusionKind, matter.id, all, true).records) {
    json listed = c;
    listed["adoptedAt"] = listed["createdAt"];
    out.push_back(listed);
  }
  return Response::of({{"conclusions", out}});
}

Response get_conclusion(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of(conclusion_json(conclusion_of(r, matter)));
}

Response delete_conclusion(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record c = conclusion_of(r, matter);
  r.ctx.records->remove(r.tenant_id, kConclusionKind, c.id);
  return Response::empty();
}

Response adopt_conclusion(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  auto conversation_id = f.line("conversationId", true, 64);
  auto message_id = f.line("messageId", true, 64);
  f.check();
  // Only an answer given in one of this matter's conversations can become its conclusion.
  auto conversation = ai().find_conversation(r.ctx, r.tenant_id, *conversation_id);
  if (!conversation || conversation->data.value("matterId", json(nullptr)) != json(matter.id)) throw errors::not_found();
  auto message = ai().find_message(r.ctx, r.tenant_id, *message_id);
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
