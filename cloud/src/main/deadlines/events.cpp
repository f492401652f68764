/*
 * Stores a matter's events in the `events` table and reads them back, as JSON for the interface
 * and as StandingEvent for the deadline engine. Rows are not deleted here: revoking sets
 * `revoked_at`, which takes an event out of standing_events but leaves it in event_page and
 * find_event. Both listings share one order, so the engine sees the events in the sequence the
 * user does.
 */
#include "main/deadlines/events.h"

#include "core/errors.h"

namespace vemo::cloud::main {

namespace {
// read() takes these columns by position, so a change of order here needs the same change there.
const char* kColumns = "id, type, occurred_at, payload, created_at, revoked_at";
// `seq` settles the order of events on the same day, which would otherwise be undefined and could
// shift between pages.
const char* kOrder = " ORDER BY occurred_at, seq";

// Expects a row selected with kColumns. `revokedAt` is present even when null, while `payload` is
// left out when the column is null.
json read(const Stmt& st) {
  json out = {{"id", st.text(0)},
              {"type", st.text(1)},
              {"occurredAt", st.text(2)},
              {"createdAt", iso_instant(st.integer(4))},
              {"revokedAt", st.is_null(5) ? json(nullptr) : json(iso_instant(st.integer(5)))}};
  if (!st.is_null(3)) out["payload"] = json::parse(st.text(3));
  return out;
}

json one(Db& db, const std::string& id) {
  auto st = db.query(std::string("SELECT ") + kColumns + " FROM events WHERE id = ?", id);
  if (!st.step()) throw errors::not_found();
  return read(st);
}
}  // namespace

json add_event(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const NewEvent& event) {
  std::string id = new_uuid();
  Db& db = ctx.db.conn();
  // Stays unset for a null or empty payload, so {} and no payload are stored alike and read back
  // without the key.
  std::optional<std::string> payload;
  if (event.payload.is_object() && !event.payload.empty()) payload = dump(event.payload);
  db.run("INSERT INTO events(id, tenant_id, matter_id, type, occurred_at, payload, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
         id, tenant_id, matter_id, event.type, event.occurred_at, payload, ctx.clock.now_ms());
  // Read back from the table, so that the answer has the same form as a listed event.
  return one(db, id);
}

Listing event_page(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const Page& page) {
  Db& db = ctx.db.conn();
  // Shared by the count and the page, so `total` counts the very rows that are paged through.
  const char* where = " FROM events WHERE tenant_id = ? AND matter_id = ?";
  Listing out;
  auto count = db.query(std::string("SELECT count(*)") + where, tenant_id, matter_id);
  count.step();
  out.total = count.integer(0);
  auto st = db.query(std::string("SELECT ") + kColumns + where + kOrder + " LIMIT ? OFFSET ?", tenant_id, matter_id,
                     page.size, page.offset());
  while (st.step()) out.records.push_back(read(st));
  return out;
}

std::optional<json> find_event(Context& ctx, const std::string& tenant_id, const std::string& matter_id,
                               const std::string& id) {
  // Tenant and matter are part of the condition: the id of an event in another matter finds
  // nothing. Revoked events are found too, which lets the caller tell them from unknown ones.
  auto st = ctx.db.conn().query(std::string("SELECT ") + kColumns +
                                    " FROM events WHERE id = ? AND tenant_id = ? AND matter_id = ?",
                                id, tenant_id, matter_id);
  if (!st.step()) return std::nullopt;
  return read(st);
}

json revoke_event(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Db& db = ctx.db.conn();
  // The condition on `revoked_at` keeps the first revocation's time: on an event already revoked
  // the update changes no row, and the event is returned as it stands.
  db.run("UPDATE events SET revoked_at = ? WHERE id = ? AND tenant_id = ? AND revoked_at IS NULL", ctx.clock.now_ms(),
         id, tenant_id);
  return one(db, id);
}

// Selects its own four columns, so the positions below differ from those in read(). A missing
// payload becomes null, as StandingEvent allows.
std::vector<StandingEvent> standing_events(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  auto st = ctx.db.conn().query(
      std::string("SELECT id, type, occurred_at, payload FROM events WHERE tenant_id = ? AND matter_id = ? "
                  "AND revoked_at IS NULL") + kOrder,
      tenant_id, matter_id);
  std::vector<StandingEvent> out;
  while (st.step()) {
    out.push_back({st.text(0), st.text(1), st.text(2), st.is_null(3) ? json(nullptr) : json::parse(st.text(3))});
  }
  return out;
}

}  // namespace vemo::cloud::main
