#pragma once
// The knowledge service's request handlers (search_handlers.cpp).

#include "core/http.h"

namespace vemo::cloud::knowledge {

Response search_statutes(Request& r);
Response statute_neighbours(Request& r);

}  // namespace vemo::cloud::knowledge
