#pragma once
// Handlers of the views derived from a case: panorama, relations, AI snapshot (view_handlers.cpp), and the
// case overview.

#include "core/http.h"

namespace vemo::cloud::main {

Response matter_timeline(Request& r);
Response matter_relations(Request& r);
Response matter_ai_snapshot(Request& r);

// The case overview and its versions (overview_handlers.cpp).
Response get_matter_overview(Request& r);
Response regenerate_matter_overview(Request& r);
Response patch_matter_overview(Request& r);
Response list_overview_versions(Request& r);
Response restore_overview_version(Request& r);
Response matter_overview_markdown(Request& r);

}  // namespace vemo::cloud::main
