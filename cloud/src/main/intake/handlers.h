#pragma once
// Handlers of a case's intake: the case facts of a narrative and the intake drafts.

#include "core/http.h"

namespace vemo::cloud::main {

// POST /practice/case-meta {sourceText}: the facts the rules read from a narrative (case_meta_handlers.cpp).
Response extract_case_meta(Request& r);

// Intake drafts of a matter (draft_handlers.cpp).
Response create_intake_draft_handler(Request& r);
Response create_chat_intake_draft(Request& r);
Response list_intake_drafts(Request& r);
Response get_intake_draft(Request& r);
Response extract_intake_draft(Request& r);
Response change_intake_candidates(Request& r);
Response preview_intake_draft(Request& r);
Response confirm_intake_draft(Request& r);
Response discard_intake_draft(Request& r);

}  // namespace vemo::cloud::main
