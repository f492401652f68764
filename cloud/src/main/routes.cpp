#include "main/routes.h"

#include "main/handlers.h"

namespace vemo::cloud::main {

namespace {
const RouteEntry kTable[] = {
    {"GET", "/tenants/{tenantId}/matters", Access::member, list_matters},
    {"POST", "/tenants/{tenantId}/matters", Access::member, create_matter},
    {"POST", "/tenants/{tenantId}/matters/batch-delete", Access::member, batch_delete_matters},
    {"GET", "/tenants/{tenantId}/matters/{matterId}", Access::member, get_matter},
    {"PATCH", "/tenants/{tenantId}/matters/{matterId}", Access::member, update_matter},
    {"DELETE", "/tenants/{tenantId}/matters/{matterId}", Access::member, delete_matter},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/plan", Access::member, matter_plan},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/tasks", Access::member, list_matter_tasks},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/tasks", Access::member, create_matter_task},
    {"PATCH", "/tenants/{tenantId}/matters/{matterId}/tasks/{taskId}", Access::member, set_matter_task_status},
    {"DELETE", "/tenants/{tenantId}/matters/{matterId}/tasks/{taskId}", Access::member, delete_matter_task},
    {"PATCH", "/tenants/{tenantId}/matters/{matterId}/tasks/{taskId}/manual", Access::member, edit_matter_task},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/tasks/{taskId}/explanation", Access::member, explain_matter_task},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/events", Access::member, list_matter_events},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/events", Access::member, record_matter_event},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/events/{eventId}/revoke", Access::member, revoke_matter_event},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/reminders", Access::member, list_matter_reminders},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/parties", Access::member, list_parties},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/parties", Access::member, create_party},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/parties/reorder", Access::member, reorder_matter_parties},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/parties/extract", Access::member, extract_matter_parties},
    {"PATCH", "/tenants/{tenantId}/matters/{matterId}/parties/{partyId}", Access::member, update_party},
    {"DELETE", "/tenants/{tenantId}/matters/{matterId}/parties/{partyId}", Access::member, delete_party},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/notes", Access::member, list_notes},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/notes", Access::member, create_note},
    {"PATCH", "/tenants/{tenantId}/matters/{matterId}/notes/{noteId}", Access::member, update_note},
    {"DELETE", "/tenants/{tenantId}/matters/{matterId}/notes/{noteId}", Access::member, delete_note},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/records", Access::member, list_work_records},
    {"GET", "/tenants/{tenantId}/matters/{matterId}/records/summary", Access::member, work_records_summary},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/records", Access::member, create_work_record},
    {"PATCH", "/tenants/{tenantId}/matters/{matterId}/records/{recordId}", Access::member, update_work_record},
    {"DELETE", "/tenants/{tenantId}/matters/{matterId}/records/{recordId}", Access::member, delete_work_record},
    {"POST", "/tenants/{tenantId}/matters/{matterId}/adopted-conclusions", Access::member, adopt_conclusion},
    {"GET", "/tenants/{tenantId}/tasks", Access::member, list_tasks},
    {"GET", "/tenants/{tenantId}/files/formats", Access::member, list_file_formats},
    {"POST", "/tenants/{tenantId}/files/upload-credential", Access::member, create_upload_credential},
    {"GET", "/tenants/{tenantId}/files/{fileId}", Access::member, get_file},
    {"POST", "/tenants/{tenantId}/files/{fileId}/confirm", Access::member, confirm_file},
    {"POST", "/tenants/{tenantId}/files/{fileId}/ocr", Access::member, recognise_file},
    {"GET", "/tenants/{tenantId}/files/{fileId}/download-url", Access::member, file_download_url},
    {"GET", "/tenants/{tenantId}/materials", Access::member, list_materials},
    {"POST", "/tenants/{tenantId}/materials", Access::member, attach_material},
    {"GET", "/tenants/{tenantId}/materials/{materialId}", Access::member, get_material},
    {"PATCH", "/tenants/{tenantId}/materials/{materialId}", Access::member, update_material},
    {"DELETE", "/tenants/{tenantId}/materials/{materialId}", Access::member, delete_material},
    {"GET", "/tenants/{tenantId}/materials/{materialId}/text", Access::member, material_text},
    {"POST", "/tenants/{tenantId}/materials/{materialId}/analyze", Access::member, analyze_material},
    {"POST", "/tenants/{tenantId}/materials/{materialId}/copy", Access::member, copy_material},
    {"POST", "/tenants/{tenantId}/materials/{materialId}/move", Access::member, move_material},
    {"GET", "/tenants/{tenantId}/search", Access::member, search},
    {"GET", "/tenants/{tenantId}/notifications", Access::member, list_notifications},
    {"POST", "/tenants/{tenantId}/notifications/read-all", Access::member, read_all_notifications},
    {"POST", "/tenants/{tenantId}/notifications/{notificationId}/read", Access::member, read_notification},
    {"GET", "/tenants/{tenantId}/calculators", Access::member, list_calculators},
    {"POST", "/tenants/{tenantId}/calculators/{calculatorId}", Access::member, run_calculator},
    {"GET", "/tracks", Access::user, list_tracks},
    {"GET", "/tracks/{caseType}/{role}", Access::user, get_track},
    {"GET", "/case-causes/{caseType}", Access::user, list_case_causes},
    {"GET", "/case-causes/{caseType}/{code}", Access::user, get_case_cause},
    {"GET", "/case-causes/{caseType}/{code}/children", Access::user, list_case_cause_children},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::main
