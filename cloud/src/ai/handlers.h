#pragma once
// The ai service's request handlers.

#include "core/http.h"

namespace vemo::cloud::ai {

// A material's question-answering index (index_handlers.cpp).
Response material_index(Request& r);

}  // namespace vemo::cloud::ai
