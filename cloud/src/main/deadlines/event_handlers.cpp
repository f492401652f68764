/*
 * Answers the requests that list, record and revoke a matter's events and list its reminders. Each
 * handler first fetches the matter under the tenant, and the id of that record scopes what
 * follows. Recording and revoking share one pattern: change the event, rederive the rule tasks
 * from the events now standing, then commit both together and return the summary of task changes.
 */
#include "core/body.h"
#include "core/errors.h"
#include "main/deadlines/event_checks.h"
#include "main/deadlines/events.h"
#include "main/handlers.h"
#include "main/matters/matters.h"
#include "main/tasks/reminders.h"
#include "main/deadlines/rule_tasks.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
// A missing or non-text field gives an empty string, with which the track is then looked up.
std::string text_of(const Record& m, const char* key) {
  auto it = m.data.find(key);
  return it != m.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Checks in two rounds, because the payload's schema is known only once the event type is. The
// first round covers type, date and the payload's shape; the second holds the payload against that
// type's schema.
Response record(Request& r, const Record& matter) {
  const json* track = find_track(text_of(matter, "caseType"), text_of(matter, "role"));
  if (!track) throw errors::of(409, "TRACK_UNSUPPORTED", "程序线尚未建模，暂不能记录事件");
  const json& body = r.body_json();
  Fields f(body);
  auto type = f.line("type", true, 64);
  auto occurred_at = f.date("occurredAt", true);
  if (!plausible(occurred_at)) f.add("occurredAt", "Date out of range");
  const json* event_type = type ? event_type_of(*track, *type) : nullptr;
  if (type && !event_type) f.add("type", "Invalid enum value: not an event of the matter's track");
  json payload = body.value("payload", json(nullptr));
  if (!payload.is_null() && !payload.is_object()) f.add("payload", "Expected object");
  // Must come before `event_type`, `type` and `occurred_at` are dereferenced below: a missing or
  // unknown type has added a problem by now.
  f.check();
  // An omitted payload is checked as an empty object, so the schema's required keys are still
  // asked for.
  if (payload.is_null()) payload = json::object();
  Fields p(payload, "payload");
  check_payload(p, payload, event_type->value("payloadSchema", json::object()));
  p.check();

  // The event is added first because the rederivation reads the standing events from the database
  // and has to find it there. Without the commit neither the event nor its tasks remain.
  Tx tx(r.ctx.db.conn());
  json event = add_event(r.ctx, r.tenant_id, matter.id, {*type, *occurred_at, stored_payload(payload)});
  json summary = rederive_rule_tasks(r.ctx, r.tenant_id, matter);
  tx.commit();
  return Response::of({{"event", event}, {"outcome", {{"summary", summary}}}}, 201);
}
}  // namespace

Response list_matter_events(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of(event_page(r.ctx, r.tenant_id, matter.id, page_of(r)).to_json());
}

Response record_matter_event(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  // `requestId` is checked on its own, ahead of the rest of the body, since it decides whether the
  // recording runs at all. A blank one counts as none.
  Fields f(r.body_json());
  auto request_id = f.line("requestId", false, 100);
  f.check();
  // A repeated request (the same `requestId`) answers as the first did and records nothing.
  if (request_id && !request_id->empty()) {
    return idempotent(r, *request_id, [&] { return record(r, matter); });
  }
  return record(r, matter);
}

Response revoke_matter_event(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  auto event = find_event(r.ctx, r.tenant_id, matter.id, r.param("eventId"));
  if (!event) throw errors::not_found();
  // A second revocation is a conflict, not a repeat: it answers 409 and leaves the tasks alone.
  if (!(*event)["revokedAt"].is_null()) throw errors::of(409, "EVENT_REVOKED", "这条事件已经撤销过了");
  Tx tx(r.ctx.db.conn());
  json revoked = revoke_event(r.ctx, r.tenant_id, (*event)["id"].get<std::string>());
  // Runs after the revocation so that the event no longer counts as standing; its tasks are then
  // cancelled, and tasks it had cancelled can come back.
  json summary = rederive_rule_tasks(r.ctx, r.tenant_id, matter);
  tx.commit();
  return Response::of({{"event", revoked}, {"summary", summary}});
}

Response list_matter_reminders(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of(reminder_page(r.ctx, r.tenant_id, matter.id, page_of(r)).to_json());
}

}  // namespace vemo::cloud::main
