#include "ai/handlers.h"
#include "core/context.h"

namespace vemo::cloud::ai {

Response speech_capabilities(Request& r) {
  return Response::of({{"enabled", r.ctx.options.speech_engine != "none"}});
}

}  // namespace vemo::cloud::ai
