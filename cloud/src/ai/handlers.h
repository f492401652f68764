#pragma once
// The ai service's request handlers.

#include "core/http.h"

namespace vemo::cloud::ai {

// A material's question-answering index (index_handlers.cpp).
Response material_index(Request& r);

// Event candidates read from a text against the track's event catalogue (extraction_handlers.cpp).
Response practice_extractions(Request& r);

}  // namespace vemo::cloud::ai
