/*
 * Turns HTTP requests about writing preferences, memory candidates, email preferences and feedback
 * into calls on the account functions. The saving handlers share one pattern: read fields into a
 * collector, let its check stop a bad request, and only then dereference the required values and
 * write. Optional values that were left out travel on as empty optionals.
 */
#include "core/body.h"
#include "core/errors.h"
#include "core/util.h"
#include "lib/text/utf8.h"
#include "main/account/email_preferences.h"
#include "main/account/feedback.h"
#include "main/handlers.h"
#include "main/account/preferences.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kMaxStyleNotes = 500;
// Counted in characters, not bytes, so Chinese text gets the same allowance as Latin text.
constexpr size_t kMaxMemoryItem = 200;
constexpr size_t kMaxMemoryItems = 200;
constexpr size_t kMaxFeedback = 2000;
constexpr size_t kMaxPageRef = 100;

std::optional<WritingStyle> writing_style_of(Fields& f, const json& body) {
  // No value means the stored style is left as it is, which differs from an object with some keys
  // missing.
  if (!body.contains("writingStyle")) return std::nullopt;
  const json& style = body["writingStyle"];
  if (!style.is_object()) {
    f.add("writingStyle", "Expected object");
    return std::nullopt;
  }
  // The second argument names the enclosing field, and the nested object has a collector of its
  // own.
  Fields inner(style, "writingStyle");
  WritingStyle w;
  w.tone = inner.one_of("tone", {"restrained", "normal", "assertive"}, false);
  w.length = inner.one_of("length", {"concise", "normal", "detailed"}, false);
  w.notes = inner.text("notes", false, kMaxStyleNotes);
  // Problems inside the style are raised here by `inner`; they are not merged into `f`.
  if (!inner.ok()) inner.check();
  return w;
}

// Memory items as given: identical entries are allowed, each a text of at most 200 characters.
std::optional<std::vector<std::string>> memory_of(Fields& f, const json& body) {
  // An absent list leaves the stored items alone, while an empty array gives an empty vector and
  // so clears them.
  if (!body.contains("notes")) return std::nullopt;
  const json& items = body["notes"];
  // An oversized list gets one problem for the whole field: 201 items are refused before a single
  // one is looked at.
  if (!items.is_array() || items.size() > kMaxMemoryItems) {
    f.add("notes", "Expected an array of at most " + std::to_string(kMaxMemoryItems) + " texts");
    return std::nullopt;
  }
  std::vector<std::string> out;
  // A bad item is noted under its own index, such as "notes.3", and the loop goes on, so one
  // answer can name several. The list is then shorter than the input, but the caller checks `f`
  // before using it.
  for (size_t i = 0; i < items.size(); ++i) {
    std::string field = "notes." + std::to_string(i);
    if (!items[i].is_string()) {
      f.add(field, "Expected string");
      continue;
    }
    std::string text = items[i].get<std::string>();
    // Trimming serves only this test; the item is kept with its surrounding blanks.
    if (trim(text).empty()) {
      f.add(field, "Required");
      continue;
    }
    if (utf8_char_count(text) > kMaxMemoryItem) {
      f.add(field, "Too big: expected at most " + std::to_string(kMaxMemoryItem) + " characters");
      continue;
    }
    out.push_back(std::move(text));
  }
  return out;
}
}  // namespace

Response get_preferences(Request& r) { return Response::of(preferences_json(r.ctx, r.tenant_id, r.user_id)); }

Response save_preferences(Request& r) {
  const json& body = r.body_json();
  Fields f(body);
  auto version = f.integer("version", true, 0, INT64_MAX);
  PreferenceChanges changes;
  changes.writing_style = writing_style_of(f, body);
  changes.memory = memory_of(f, body);
  // Has to precede `*version`, which holds a value only once the required field was read.
  f.check();
  return Response::of(save_preferences(r.ctx, r.tenant_id, r.user_id, *version, changes));
}

Response list_preference_candidates(Request& r) {
  std::string status = r.query_value("status").value_or("pending");
  // Only the three known statuses pass, because the status becomes part of the container name that
  // is listed.
  if (status != "pending" && status != "accepted" && status != "rejected") {
    throw errors::bad_query("status", "Invalid enum value. Expected 'pending' | 'accepted' | 'rejected'");
  }
  return Response::of(candidate_page(r.ctx, r.tenant_id, r.user_id, status, page_of(r, 50)).to_json());
}

Response accept_preference_candidate(Request& r) {
  return Response::of(accept_candidate(r.ctx, r.tenant_id, r.user_id, r.param("candidateId")));
}

Response reject_preference_candidate(Request& r) {
  return Response::of(reject_candidate(r.ctx, r.tenant_id, r.user_id, r.param("candidateId")));
}

Response get_email_preferences(Request& r) {
  return Response::of(to_json(email_preferences(r.ctx, r.tenant_id, r.user_id)));
}

Response save_email_preferences(Request& r) {
  Fields f(r.body_json());
  // Starting from the stored preferences lets a request without `dailyReportHour` keep the saved
  // hour. The two switches are required and overwritten on each save.
  EmailPreferences prefs = email_preferences(r.ctx, r.tenant_id, r.user_id);
  auto reminders = f.boolean("emailReminders", true);
  auto daily = f.boolean("emailDailyReport", true);
  auto hour = f.integer("dailyReportHour", false, 0, 23);
  f.check();
  prefs.email_reminders = *reminders;
  prefs.email_daily_report = *daily;
  if (hour) prefs.daily_report_hour = *hour;
  save_email_preferences(r.ctx, r.tenant_id, r.user_id, prefs);
  return Response::of(to_json(prefs));
}

Response send_feedback(Request& r) {
  Fields f(r.body_json());
  NewFeedback feedback;
  auto category = f.one_of("category", {"bug", "suggestion", "content", "other"}, true);
  auto text = f.text("text", true, kMaxFeedback);
  feedback.page_ref = f.line("pageRef", false, kMaxPageRef);
  f.check();
  feedback.category = *category;
  feedback.text = *text;
  // An empty page reference counts as none, so it is stored as null rather than as an empty
  // string.
  if (feedback.page_ref && feedback.page_ref->empty()) feedback.page_ref.reset();
  return Response::of(add_feedback(r.ctx, r.tenant_id, r.user_id, feedback), 201);
}

Response list_feedback(Request& r) {
  return Response::of(feedback_page(r.ctx, r.tenant_id, r.user_id, page_of(r, 50)).to_json());
}

}  // namespace vemo::cloud::main
