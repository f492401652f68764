#include "core/body.h"
#include "main/handlers.h"
#include "main/matters.h"

namespace vemo::cloud::main {

// Nothing records events or schedules reminders yet, so a live matter's lists are empty pages; the
// matter is still checked, so another tenant's matter stays a 404.
namespace {
Response empty_page_of_matter(Request& r) {
  get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  page_of(r);  // a malformed page is refused as on every list
  return Response::of(Listing{}.to_json());
}
}  // namespace

Response list_matter_events(Request& r) { return empty_page_of_matter(r); }

Response list_matter_reminders(Request& r) { return empty_page_of_matter(r); }

}  // namespace vemo::cloud::main
