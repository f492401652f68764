#include "ai/routes.h"

#include "ai/handlers.h"

namespace vemo::cloud::ai {

namespace {
const RouteEntry kTable[] = {
    {"GET", "/tenants/{tenantId}/materials/{materialId}/index", Access::member, material_index},
    {"POST", "/tenants/{tenantId}/practice/extractions", Access::member, practice_extractions},
    {"GET", "/tenants/{tenantId}/conversations", Access::member, list_conversations},
    {"POST", "/tenants/{tenantId}/conversations", Access::member, create_conversation},
    {"POST", "/tenants/{tenantId}/conversations/batch-delete", Access::member, batch_delete_conversations},
    {"GET", "/tenants/{tenantId}/conversations/{conversationId}", Access::member, get_conversation},
    {"PATCH", "/tenants/{tenantId}/conversations/{conversationId}", Access::member, update_conversation},
    {"DELETE", "/tenants/{tenantId}/conversations/{conversationId}", Access::member, delete_conversation},
    {"GET", "/tenants/{tenantId}/conversations/{conversationId}/messages", Access::member, list_messages},
    {"POST", "/tenants/{tenantId}/conversations/{conversationId}/messages", Access::member, send_message},
    {"GET", "/tenants/{tenantId}/conversations/{conversationId}/runs/{runId}", Access::member, get_chat_run},
    {"POST", "/tenants/{tenantId}/conversations/{conversationId}/runs/{runId}/stop", Access::member, stop_chat_run},
    {"POST", "/tenants/{tenantId}/conversations/{conversationId}/runs/{runId}/retry", Access::member, retry_chat_run},
    {"GET", "/tenants/{tenantId}/conversations/{conversationId}/runs/{runId}/events", Access::member, chat_run_events},
    {"GET", "/tenants/{tenantId}/speech/capabilities", Access::member, speech_capabilities},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::ai
