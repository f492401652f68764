#pragma once
// Request handlers of templates, documents, drafting runs and contract reviews.

#include "core/http.h"

namespace vemo::cloud::main::documents {

// The template library (template_handlers.cpp).
Response list_templates(Request& r);
Response list_template_forms(Request& r);
Response get_template(Request& r);
Response resolve_template_route(Request& r);

// The firm's own templates (firm_template_handlers.cpp).
Response list_firm_templates(Request& r);
Response get_firm_template(Request& r);
Response create_firm_template_route(Request& r);
Response update_firm_template_route(Request& r);
Response activate_firm_template(Request& r);
Response retire_firm_template(Request& r);
Response delete_firm_template(Request& r);

// Documents and their versions (document_handlers.cpp, version_handlers.cpp).
Response list_documents(Request& r);
Response create_document_route(Request& r);
Response get_document_route(Request& r);
Response rename_document(Request& r);
Response delete_document(Request& r);
Response patch_sections(Request& r);
Response change_status(Request& r);
Response convert_document(Request& r);
Response document_markdown(Request& r);
Response list_versions(Request& r);
Response get_version_route(Request& r);
Response restore_version(Request& r);
Response diff_versions(Request& r);

// Drafting runs (drafting_handlers.cpp); stop and events are served by the ai service.
Response redraft_document(Request& r);
Response revise_section(Request& r);
Response stop_drafting_run(Request& r);
Response drafting_run_events(Request& r);

// Contract reviews (review_handlers.cpp).
Response list_reviews(Request& r);
Response create_review_route(Request& r);
Response get_review(Request& r);
Response redraft_review_route(Request& r);

}  // namespace vemo::cloud::main::documents
