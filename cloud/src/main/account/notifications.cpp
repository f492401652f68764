/*
 * Writes, lists and marks notifications with direct SQL on one table. A new row is read back
 * through the same column list and reader as a page, so the two have the same shape. Reading state
 * lives in `read_at` alone: null means unread, and marking fills it in once.
 */
#include "main/account/notifications.h"


namespace vemo::cloud::main {

namespace {
// `read` picks columns by position, so a change of order here needs the same change there.
const char* kColumns = "id, kind, title, body, ref_type, ref_id, created_at, read_at";

json text_or_null(const Stmt& st, int col) { return st.is_null(col) ? json(nullptr) : json(st.text(col)); }

json read(const Stmt& st) {
  return {{"id", st.text(0)},
          {"kind", st.text(1)},
          {"title", st.text(2)},
          {"body", text_or_null(st, 3)},
          {"refType", text_or_null(st, 4)},
          {"refId", text_or_null(st, 5)},
          {"createdAt", iso_instant(st.integer(6))},
          {"readAt", st.is_null(7) ? json(nullptr) : json(iso_instant(st.integer(7)))}};
}

int64_t count_of(Stmt st) {
  // A plain count(*) gives one row even when nothing matches, so the result of the step needs no
  // check.
  st.step();
  return st.integer(0);
}
}  // namespace

json add_notification(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                      const NewNotification& n) {
  std::string id = new_uuid();
  Db& db = ctx.db.conn();
  db.run("INSERT INTO notifications(id, tenant_id, user_id, kind, title, body, ref_type, ref_id, created_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         id, tenant_id, user_id, n.kind, n.title, n.body, n.ref_type, n.ref_id, ctx.clock.now_ms());
  auto st = db.query(std::string("SELECT ") + kColumns + " FROM notifications WHERE id = ?", id);
  st.step();
  return read(st);
}

json notification_page(Context& ctx, const std::string& tenant_id, const std::string& user_id, const Page& page) {
  Db& db = ctx.db.conn();
  // The page and both counts share this filter, so `total` and `unread` cover the same rows. Its
  // two parameters are bound first, tenant before user.
  const char* mine = " FROM notifications WHERE tenant_id = ? AND user_id = ?";
  json records = json::array();
  // `seq` settles the order of rows made in the same millisecond; without it they could swap
  // between pages.
  auto st = db.query(std::string("SELECT ") + kColumns + mine + " ORDER BY created_at DESC, seq DESC LIMIT ? OFFSET ?",
                     tenant_id, user_id, page.size, page.offset());
  while (st.step()) records.push_back(read(st));
  return {{"records", std::move(records)},
          {"total", count_of(db.query(std::string("SELECT count(*)") + mine, tenant_id, user_id))},
          {"unread", count_of(db.query(std::string("SELECT count(*)") + mine + " AND read_at IS NULL", tenant_id,
                                       user_id))}};
}

bool mark_read(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& id) {
  Db& db = ctx.db.conn();
  // COALESCE keeps an earlier reading time: a null becomes now, while a stored 1000 stays 1000.
  // The row still matches and counts as changed, so marking twice answers true both times.
  db.run("UPDATE notifications SET read_at = COALESCE(read_at, ?) WHERE id = ? AND tenant_id = ? AND user_id = ?",
         ctx.clock.now_ms(), id, tenant_id, user_id);
  return db.changes() > 0;
}

int64_t mark_all_read(Context& ctx, const std::string& tenant_id, const std::string& user_id) {
  Db& db = ctx.db.conn();
  // The IS NULL test protects earlier reading times and makes the count cover newly read rows:
  // with 3 unread of 10 it answers 3, and a repeat right after answers 0.
  db.run("UPDATE notifications SET read_at = ? WHERE tenant_id = ? AND user_id = ? AND read_at IS NULL",
         ctx.clock.now_ms(), tenant_id, user_id);
  return db.changes();
}

}  // namespace vemo::cloud::main
