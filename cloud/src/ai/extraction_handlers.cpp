#include "ai/extraction.h"
#include "ai/handlers.h"
#include "core/body.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::ai {

namespace {
const size_t kMaxSourceChars = 20000;
const size_t kMaxCatalogEvents = 500;
}  // namespace

Response practice_extractions(Request& r) {
  const json& body = r.body_json();
  Fields f(body);
  auto text = f.text("sourceText", true, kMaxSourceChars);
  f.line("ruleVersion", false, 100);
  if (!body.contains("eventCatalog") || body["eventCatalog"].is_null()) {
    f.add("eventCatalog", "Required");
  } else if (!body["eventCatalog"].is_array() || body["eventCatalog"].size() > kMaxCatalogEvents) {
    f.add("eventCatalog", "Expected array of at most 500 items");
  }
  f.check();
  // 今天 and a date without a year are read in China time, where the lawyer is.
  return Response::of(extract_events(*text, body["eventCatalog"], main::china_date(r.ctx.clock.now_ms())));
}

}  // namespace vemo::cloud::ai
