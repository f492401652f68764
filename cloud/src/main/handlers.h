#pragma once
// The main service's request handlers: they read the request, check the rules and call the models.

#include "core/http.h"

namespace vemo::cloud::main {

// Matters (matter_handlers.cpp).
Response list_matters(Request& r);
Response create_matter(Request& r);
Response get_matter(Request& r);
Response update_matter(Request& r);
Response delete_matter(Request& r);
Response batch_delete_matters(Request& r);
Response matter_plan(Request& r);

// Tasks: a matter's, its manual ones, and the list across the tenant (task_handlers.cpp).
Response create_matter_task(Request& r);
Response list_matter_tasks(Request& r);
Response set_matter_task_status(Request& r);
Response edit_matter_task(Request& r);
Response delete_matter_task(Request& r);
Response explain_matter_task(Request& r);
Response list_tasks(Request& r);

// A matter's events and reminders (event_handlers.cpp).
Response list_matter_events(Request& r);
Response record_matter_event(Request& r);
Response revoke_matter_event(Request& r);
Response list_matter_reminders(Request& r);

// Procedure tracks and cause dictionaries, the same for every tenant (catalogue_handlers.cpp).
Response list_tracks(Request& r);
Response get_track(Request& r);
Response list_case_causes(Request& r);
Response get_case_cause(Request& r);
Response list_case_cause_children(Request& r);

// The service's calculators (calculator_handlers.cpp).
Response list_calculators(Request& r);
Response run_calculator(Request& r);

// Search over what the tenant holds (search_handlers.cpp).
Response search(Request& r);

// The signed-in user's notifications (notification_handlers.cpp).
Response list_notifications(Request& r);
Response read_notification(Request& r);
Response read_all_notifications(Request& r);

}  // namespace vemo::cloud::main
