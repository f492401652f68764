#pragma once
// The main service's request handlers: they read the request, check the rules and call the models.

#include "core/http.h"

namespace vemo::cloud::main {

// Matters (matters/matter_handlers.cpp).
Response list_matters(Request& r);
Response create_matter(Request& r);
Response get_matter(Request& r);
Response update_matter(Request& r);
Response delete_matter(Request& r);
Response batch_delete_matters(Request& r);
Response matter_plan(Request& r);

// Tasks: a matter's, its manual ones, and the list across the tenant (tasks/task_handlers.cpp).
Response create_matter_task(Request& r);
Response list_matter_tasks(Request& r);
Response set_matter_task_status(Request& r);
Response edit_matter_task(Request& r);
Response delete_matter_task(Request& r);
Response explain_matter_task(Request& r);
Response list_tasks(Request& r);

// A matter's events and reminders (deadlines/event_handlers.cpp).
Response list_matter_events(Request& r);
Response record_matter_event(Request& r);
Response revoke_matter_event(Request& r);
Response list_matter_reminders(Request& r);

// Answers adopted as a matter's conclusions (matters/conclusion_handlers.cpp).
Response adopt_conclusion(Request& r);
Response list_conclusions(Request& r);
Response get_conclusion(Request& r);
Response delete_conclusion(Request& r);

// Uploaded files: formats, upload credentials, confirmation, recognition, download (files/file_handlers.cpp).
Response list_file_formats(Request& r);
Response create_upload_credential(Request& r);
Response confirm_file(Request& r);
Response get_file(Request& r);
Response recognise_file(Request& r);
Response file_download_url(Request& r);

// Materials of a matter or workspace (materials/material_handlers.cpp).
Response list_materials(Request& r);
Response attach_material(Request& r);
Response get_material(Request& r);
Response update_material(Request& r);
Response delete_material(Request& r);
Response material_text(Request& r);
Response analyze_material(Request& r);
Response copy_material(Request& r);
Response move_material(Request& r);

// A matter's parties, notes and work records (matters/: party_handlers.cpp, note_handlers.cpp,
// work_record_handlers.cpp).
Response list_parties(Request& r);
Response create_party(Request& r);
Response update_party(Request& r);
Response delete_party(Request& r);
Response reorder_matter_parties(Request& r);
Response extract_matter_parties(Request& r);
Response list_notes(Request& r);
Response create_note(Request& r);
Response update_note(Request& r);
Response delete_note(Request& r);
Response list_work_records(Request& r);
Response work_records_summary(Request& r);
Response create_work_record(Request& r);
Response update_work_record(Request& r);
Response delete_work_record(Request& r);

// Procedure tracks and cause dictionaries, the same for every tenant (catalogue/catalogue_handlers.cpp).
Response list_tracks(Request& r);
Response get_track(Request& r);
Response list_case_causes(Request& r);
Response get_case_cause(Request& r);
Response list_case_cause_children(Request& r);

// The service's calculators (calculators/calculator_handlers.cpp).
Response list_calculators(Request& r);
Response run_calculator(Request& r);

// Search over what the tenant holds (search/search_handlers.cpp).
Response search(Request& r);

// The signed-in user's notifications (account/notification_handlers.cpp).
Response list_notifications(Request& r);
Response read_notification(Request& r);
Response read_all_notifications(Request& r);

// The user's writing preferences with their memory candidates, e-mail choices and feedback
// (account/preference_handlers.cpp).
Response get_preferences(Request& r);
Response save_preferences(Request& r);
Response list_preference_candidates(Request& r);
Response accept_preference_candidate(Request& r);
Response reject_preference_candidate(Request& r);
Response get_email_preferences(Request& r);
Response save_email_preferences(Request& r);
Response send_feedback(Request& r);
Response list_feedback(Request& r);

// Workspaces: work without a case yet (workspaces/workspace_handlers.cpp). Their parties, notes, records
// and tasks are served by the handlers above, which read the container from the route.
Response list_workspaces(Request& r);
Response create_workspace(Request& r);
Response get_workspace(Request& r);
Response rename_workspace(Request& r);
Response archive_workspace(Request& r);
Response delete_workspace(Request& r);
Response attach_workspace(Request& r);

// A consultation workspace's interview and a diligence workspace's checklist
// (consultation/consultation_handlers.cpp, diligence/diligence_handlers.cpp).
Response get_consultation_state(Request& r);
Response record_consultation_turn(Request& r);
Response finish_consultation(Request& r);
Response get_diligence_items(Request& r);
Response init_diligence(Request& r);
Response set_diligence_item(Request& r);
Response match_diligence(Request& r);
Response diligence_interview_outline(Request& r);
Response diligence_supplement_request(Request& r);

// The workbench's feeds: work records across the tenant, the daily report, the figures of a period
// (workbench/workbench_handlers.cpp).
Response list_tenant_records(Request& r);
Response get_daily_report(Request& r);
Response get_insights(Request& r);

// The tenant's recycle bin (recycle_bin/recycle_bin_handlers.cpp).
Response list_recycle_bin(Request& r);
Response restore_from_recycle_bin(Request& r);

}  // namespace vemo::cloud::main
