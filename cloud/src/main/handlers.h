#pragma once
// The main service's request handlers: they read the request, check the rules and call the models.

#include "core/http.h"

namespace vemo::cloud::main {

// Matters (matter_handlers.cpp).
Response list_matters(Request& r);
Response create_matter(Request& r);

// Tasks across the tenant (task_handlers.cpp).
Response list_tasks(Request& r);

// Search over what the tenant holds (search_handlers.cpp).
Response search(Request& r);

// The signed-in user's notifications (notification_handlers.cpp).
Response list_notifications(Request& r);
Response read_notification(Request& r);
Response read_all_notifications(Request& r);

}  // namespace vemo::cloud::main
