#include "core/cors.h"

namespace vemo::cloud {

void allow_page_origin(const Context& ctx, const Request& r, Response& out) {
  out.headers.emplace_back("Vary", "Origin");
  if (r.msg == nullptr || ctx.api_origin.empty() || r.header("Origin") != ctx.api_origin) return;
  out.headers.emplace_back("Access-Control-Allow-Origin", ctx.api_origin);
}

}  // namespace vemo::cloud
