#pragma once
// Conversations and their messages, kept as records: a conversation in the tenant's top container, its
// messages in a container named after it. A conversation's `contextVersion` moves with every question
// asked in it (send or retry), so a client that read an older one is told to refresh.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::ai {

inline constexpr const char* kConversationKind = "conversation";
inline constexpr const char* kMessageKind = "chat_message";

Record create_conversation(Context& ctx, const std::string& tenant_id, const std::string& title,
                           const std::optional<std::string>& matter_id);
Record get_conversation(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404 unless live
json conversation_json(const Record& c);
int64_t context_version(const Record& c);
// Moves the context version (and `updatedAt`, which orders the list).
Record touch_context(Context& ctx, const std::string& tenant_id, const std::string& id);

// A new message with the next ordinal.
Record add_message(Context& ctx, const std::string& tenant_id, const std::string& conversation_id, json data);
std::optional<Record> find_message(Context& ctx, const std::string& tenant_id, const std::string& id);
json message_json(const Record& m);
Listing message_page(Context& ctx, const std::string& tenant_id, const std::string& conversation_id,
                     const Page& page);

}  // namespace vemo::cloud::ai
