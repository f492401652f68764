#include "main/documents/routes.h"

#include "main/documents/handlers.h"

namespace vemo::cloud::main::documents {

namespace {
const RouteEntry kTable[] = {
    {"GET", "/tenants/{tenantId}/document-templates", Access::member, list_templates},
    {"GET", "/tenants/{tenantId}/document-templates/forms", Access::member, list_template_forms},
    {"POST", "/tenants/{tenantId}/document-templates/resolve", Access::member, resolve_template_route},
    {"GET", "/tenants/{tenantId}/document-templates/{templateId}", Access::member, get_template},
    {"GET", "/tenants/{tenantId}/tenant-document-templates", Access::member, list_firm_templates},
    {"POST", "/tenants/{tenantId}/tenant-document-templates", Access::member, create_firm_template_route},
    {"GET", "/tenants/{tenantId}/tenant-document-templates/{templateId}", Access::member, get_firm_template},
    {"PATCH", "/tenants/{tenantId}/tenant-document-templates/{templateId}", Access::member, update_firm_template_route},
    {"DELETE", "/tenants/{tenantId}/tenant-document-templates/{templateId}", Access::member, delete_firm_template},
    {"POST", "/tenants/{tenantId}/tenant-document-templates/{templateId}/activate", Access::member,
     activate_firm_template},
    {"POST", "/tenants/{tenantId}/tenant-document-templates/{templateId}/retire", Access::member,
     retire_firm_template},
    {"GET", "/tenants/{tenantId}/documents", Access::member, list_documents},
    {"POST", "/tenants/{tenantId}/documents", Access::member, create_document_route},
    {"GET", "/tenants/{tenantId}/documents/{documentId}", Access::member, get_document_route},
    {"PATCH", "/tenants/{tenantId}/documents/{documentId}", Access::member, rename_document},
    {"DELETE", "/tenants/{tenantId}/documents/{documentId}", Access::member, delete_document},
    {"PATCH", "/tenants/{tenantId}/documents/{documentId}/sections", Access::member, patch_sections},
    {"POST", "/tenants/{tenantId}/documents/{documentId}/sections/{sectionKey}/revise", Access::member, revise_section},
    {"POST", "/tenants/{tenantId}/documents/{documentId}/redraft", Access::member, redraft_document},
    {"POST", "/tenants/{tenantId}/documents/{documentId}/convert", Access::member, convert_document},
    {"POST", "/tenants/{tenantId}/documents/{documentId}/status", Access::member, change_status},
    {"GET", "/tenants/{tenantId}/documents/{documentId}/markdown", Access::member, document_markdown},
    {"GET", "/tenants/{tenantId}/documents/{documentId}/versions", Access::member, list_versions},
    {"GET", "/tenants/{tenantId}/documents/{documentId}/versions/{versionNo}", Access::member, get_version_route},
    {"POST", "/tenants/{tenantId}/documents/{documentId}/versions/{versionNo}/restore", Access::member, restore_version},
    {"GET", "/tenants/{tenantId}/documents/{documentId}/versions/{from}/diff/{to}", Access::member, diff_versions},
    {"GET", "/tenants/{tenantId}/contract-reviews", Access::member, list_reviews},
    {"POST", "/tenants/{tenantId}/contract-reviews", Access::member, create_review_route},
    {"GET", "/tenants/{tenantId}/contract-reviews/{workspaceId}", Access::member, get_review},
    {"POST", "/tenants/{tenantId}/contract-reviews/{workspaceId}/redraft", Access::member, redraft_review_route},
};

const RouteEntry kAiTable[] = {
    {"POST", "/tenants/{tenantId}/documents/{documentId}/runs/{runId}/stop", Access::member, stop_drafting_run},
    {"GET", "/tenants/{tenantId}/documents/{documentId}/runs/{runId}/events", Access::member, drafting_run_events},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);
const std::span<const RouteEntry> kAiRoutes(kAiTable);

}  // namespace vemo::cloud::main::documents
