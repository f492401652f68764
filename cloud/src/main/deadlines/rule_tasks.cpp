/*
 * Brings the stored rule tasks in line with what the engine derives from the standing events now.
 * Derived and stored tasks are paired by source event and rule code: unpaired derived ones are
 * added, pairs are updated, cancelled or restored, and stored ones left over are cancelled. The
 * status before a cancellation travels in the task's data, so it can come back later. Writes share
 * one transaction, and the returned entries tell the user what changed.
 */
#include "main/deadlines/rule_tasks.h"

#include <map>
#include <set>

#include "main/deadlines/deadlines.h"
#include "main/deadlines/events.h"
#include "main/tasks/reminders.h"
#include "main/tasks/tasks.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
// Key in the task's data for the status held before cancellation; it has to be carried along as
// long as the task stays cancelled.
const char* kStatusBefore = "_statusBeforeCancel";

std::string text_of(const Record& m, const char* key) {
  auto it = m.data.find(key);
  return it != m.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string event_name(const json* track, const std::string& code) {
  if (track) {
    for (const auto& e : track->at("events")) {
      if (e.at("code") == code) return e.at("name").get<std::string>();
    }
  }
  return code;
}

// Builds the data whole, without kStatusBefore, which the caller has to add where it applies. This
// is also what is compared with the stored data to tell whether a write is needed.
json data_of(const DerivedTask& d) {
  json data = {{"kind", d.kind},
               {"origin", "rule"},
               {"title", d.title},
               {"reminderOffsets", d.reminder_offsets.empty() ? json(nullptr) : json(d.reminder_offsets)},
               {"suspended", d.suspended},
               {"holidayFallback", d.holiday_fallback},
               {"trace", d.trace},
               {"ruleCode", d.rule_code},
               {"sourceEventId", d.event_id}};
  if (d.note && !d.note->empty()) data["note"] = *d.note;
  return data;
}

json entry(const char* action, const json& data, const std::optional<std::string>& due_at,
           const std::string& note = {}) {
  json e = {{"action", action},
            {"title", data.value("title", "")},
            {"dueAt", due_at ? json(*due_at) : json(nullptr)},
            {"ruleCode", data.value("ruleCode", "")}};
  if (!note.empty()) e["note"] = note;
  return e;
}

// Only for a task derived as cancelled: the const lookups need `cancellation` and `cancelledBy` to
// exist in the trace.
std::string cancel_note(const DerivedTask& d, const json* track) {
  const json& by = d.trace["cancellation"]["cancelledBy"];
  bool closed = d.trace["cancellation"].value("endsInstance", false);
  return "因「" + event_name(track, by.value("eventCode", "")) + "」" + (closed ? "本审级结束，随之取消" : "取消");
}
}  // namespace

json rederive_rule_tasks(Context& ctx, const std::string& tenant_id, const Record& matter) {
  const json* track = find_track(text_of(matter, "caseType"), text_of(matter, "role"));
  std::vector<StandingEvent> events = standing_events(ctx, tenant_id, matter.id);
  std::vector<DerivedTask> derived;
  // Without a track nothing is derived, so every stored rule task not yet cancelled falls to the
  // last loop. Today is taken as the date in China, since it counts the days of an open
  // suspension.
  if (track) derived = derive_tasks(*track, events, RestCalendar::shipped(), china_date(ctx.clock.now_ms()));
  std::set<std::string> standing;
  for (const auto& e : events) standing.insert(e.id);

  Db& db = ctx.db.conn();
  // The handlers call this within a transaction of their own, so this one runs inside theirs.
  Tx tx(db);
  std::map<std::string, StoredTask> stored;
  for (auto& t : rule_tasks_of(ctx, tenant_id, matter.id)) {
    // The same rule yields a task for each event of its type, so the rule code alone would not
    // tell tasks apart.
    stored.emplace(t.data.value("sourceEventId", "") + "|" + t.data.value("ruleCode", ""), std::move(t));
  }
  json entries = json::array();

  for (const DerivedTask& d : derived) {
    json data = data_of(d);
    auto it = stored.find(d.event_id + "|" + d.rule_code);
    if (it == stored.end()) {
      NewTask task;
      task.matter_id = matter.id;
      // A task that is derived as cancelled from the start is stored all the same, so the matter
      // shows it with its reason.
      task.status = d.cancelled ? "cancelled" : "pending";
      task.due_at = d.due_at;
      task.data = data;
      add_task(ctx, tenant_id, task);
      entries.push_back(d.cancelled ? entry("createCancelled", data, d.due_at, cancel_note(d, track))
                                    : entry("create", data, d.due_at));
      continue;
    }
    StoredTask& s = it->second;
    std::string status = s.status;
    // Taken from the stored data because `data` is built anew and lacks it; pending when none was
    // kept.
    std::string before = s.data.value(kStatusBefore, "pending");
    std::optional<json> change;
    if (d.cancelled && status != "cancelled") {
      // A task marked done is cancelled with "done" kept here; when the cancelling event is
      // revoked, the branch below gives it back as done, not as pending.
      data[kStatusBefore] = status;
      status = "cancelled";
      change = entry("cancel", data, d.due_at, cancel_note(d, track));
    } else if (!d.cancelled && status == "cancelled") {
      status = before;
      change = entry("restore", data, d.due_at);
    } else {
      // The task stays cancelled and `data` replaces the stored data, so the kept status must be
      // copied over or it would be lost.
      if (status == "cancelled") data[kStatusBefore] = before;
      // Only a changed date, suspension or title is worth telling the user. Other differences,
      // such as in the trace, are still written below, without an entry.
      bool moved = d.due_at != s.due_at || d.suspended != s.data.value("suspended", false) ||
                   d.title != s.data.value("title", "");
      if (moved && status != "cancelled") {
        change = entry("update", data, d.due_at, s.due_at ? "原到期日 " + *s.due_at : std::string());
      }
    }
    // An unchanged task is not written, so repeating the derivation on the same events on the same
    // day leaves it untouched.
    if (status != s.status || d.due_at != s.due_at || data != s.data) write_task(ctx, tenant_id, s.id, status, d.due_at, data);
    if (change) entries.push_back(*change);
    // What remains in `stored` after the loop is exactly what was not derived this time.
    stored.erase(it);
  }

  // What the rules no longer derive: its event was revoked, or the matter's track changed.
  for (auto& [key, s] : stored) {
    // Already cancelled: writing it again would replace the kept status with "cancelled".
    if (s.status == "cancelled") continue;
    json data = s.data;
    data[kStatusBefore] = s.status;
    // If the source event still stands, the rule itself is gone from the matter's track, so the
    // track is given as the reason.
    bool revoked = !standing.count(data.value("sourceEventId", ""));
    json& trace = data["trace"];
    if (trace.is_object() && trace.contains("sourceEvent") && trace["sourceEvent"].is_object()) {
      json by = {{"eventCode", trace["sourceEvent"].value("eventCode", "")},
                 {"occurredAt", trace["sourceEvent"].value("occurredAt", "")}};
      // explain_task chooses its sentence by this flag. The rest of the trace stays, so the period
      // can still be explained.
      trace["cancellation"] = {{"cancelledBy", by}, {revoked ? "revoked" : "trackChanged", true}};
    }
    // The due date is kept, so the cancelled task still shows when it would have fallen due.
    write_task(ctx, tenant_id, s.id, "cancelled", s.due_at, data);
    entries.push_back(entry("cancel", data, s.due_at, revoked ? "起算事件已撤销" : "程序线已变更"));
  }
  tx.commit();
  return {{"entries", entries}};
}

}  // namespace vemo::cloud::main
