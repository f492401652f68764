#include "ai/conversations.h"

#include "core/errors.h"

namespace vemo::cloud::ai {

Record create_conversation(Context& ctx, const std::string& tenant_id, const std::string& title,
                           const std::optional<std::string>& matter_id) {
  json data = {{"title", title},
               {"matterId", matter_id ? json(*matter_id) : json(nullptr)},
               {"status", "active"},
               {"_contextVersion", 1}};
  return ctx.records->create(tenant_id, kConversationKind, "", std::move(data));
}

Record get_conversation(Context& ctx, const std::string& tenant_id, const std::string& id) {
  return ctx.records->get(tenant_id, kConversationKind, id);
}

json conversation_json(const Record& c) { return c.to_json(); }

int64_t context_version(const Record& c) { return c.data.value("_contextVersion", int64_t{1}); }

Record touch_context(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  Record c = get_conversation(ctx, tenant_id, id);
  Record out = ctx.records->update(tenant_id, kConversationKind, id, {{"_contextVersion", context_version(c) + 1}});
  tx.commit();
  return out;
}

Record add_message(Context& ctx, const std::string& tenant_id, const std::string& conversation_id, json data) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  auto st = db.query("SELECT count(*) FROM records WHERE tenant_id = ? AND kind = ? AND container = ?", tenant_id,
                     kMessageKind, conversation_id);
  st.step();
  data["ordinal"] = st.integer(0) + 1;
  Record m = ctx.records->create(tenant_id, kMessageKind, conversation_id, std::move(data));
  tx.commit();
  return m;
}

std::optional<Record> find_message(Context& ctx, const std::string& tenant_id, const std::string& id) {
  return ctx.records->find(tenant_id, kMessageKind, id);
}

json message_json(const Record& m) {
  json out = m.to_json();
  out["conversationId"] = m.container;
  return out;
}

Listing message_page(Context& ctx, const std::string& tenant_id, const std::string& conversation_id,
                     const Page& page) {
  // Messages are created in ordinal order, so the record order is the ordinal order.
  Listing l = ctx.records->list(tenant_id, kMessageKind, conversation_id, page);
  for (json& m : l.records) m["conversationId"] = conversation_id;
  return l;
}

}  // namespace vemo::cloud::ai
