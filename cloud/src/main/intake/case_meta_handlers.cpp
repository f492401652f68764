#include "core/body.h"
#include "core/context.h"
#include "main/intake/case_text.h"
#include "main/intake/handlers.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main {

namespace {
// A narrative of several pages; longer texts are pasted documents, not a description of a case.
constexpr size_t kMaxSourceChars = 20000;
}  // namespace

Response extract_case_meta(Request& r) {
  Fields f(r.body_json());
  auto text = f.text("sourceText", true, kMaxSourceChars);
  f.check();
  return Response::of(case_meta_json(parse_case_text(*text, china_date(r.ctx.clock.now_ms()))));
}

}  // namespace vemo::cloud::main
