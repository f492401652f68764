#pragma once
// The ai service's request handlers.

#include "core/http.h"

namespace vemo::cloud::ai {

// A material's question-answering index (index_handlers.cpp).
Response material_index(Request& r);
// Whether the speech stream recognises anything (speech_handlers.cpp).
Response speech_capabilities(Request& r);

// Event candidates read from a text against the track's event catalogue (extraction_handlers.cpp).
Response practice_extractions(Request& r);

// Conversations and their messages (conversation_handlers.cpp).
Response list_conversations(Request& r);
Response create_conversation(Request& r);
Response get_conversation(Request& r);
Response update_conversation(Request& r);
Response delete_conversation(Request& r);
Response batch_delete_conversations(Request& r);
Response list_messages(Request& r);

// Questions and the runs that answer them (run_handlers.cpp).
Response send_message(Request& r);
Response get_chat_run(Request& r);
Response stop_chat_run(Request& r);
Response retry_chat_run(Request& r);
Response chat_run_events(Request& r);

}  // namespace vemo::cloud::ai
