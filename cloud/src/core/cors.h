#pragma once
// Which page may read the object store's answers from another origin.

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud {

// In a plain browser the web client is served from the API origin and posts uploads to, and reads
// downloads from, the store's origin; a request from that page gets the answer's
// Access-Control-Allow-Origin, so the page can read statuses and error messages. Form posts and plain
// GETs are simple requests: the browser sends no preflight for them.
void allow_page_origin(const Context& ctx, const Request& r, Response& out);

}  // namespace vemo::cloud
