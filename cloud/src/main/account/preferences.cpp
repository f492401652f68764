/*
 * Keeps two kinds of record: one preferences record per tenant and user, found by a lookup key,
 * and memory candidates grouped by user and status. Changes to preferences and the settling of
 * candidates run in a transaction that reads the current state before writing. Accepting a
 * candidate touches both kinds, so its text and its new status are committed together.
 */
#include "main/account/preferences.h"

#include "core/errors.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kKind = "writing_preferences";
constexpr const char* kCandidateKind = "preference_candidate";

std::string owner_key(const std::string& tenant_id, const std::string& user_id) { return tenant_id + "|" + user_id; }

// Candidates live in one container per user and status, so a status's list is one indexed read.
std::string candidate_container(const std::string& user_id, const std::string& status) {
  return user_id + "|" + status;
}

json default_data() {
  return {{"writingStyle", {{"tone", "normal"}, {"length", "normal"}, {"notes", ""}}}, {"notes", json::array()}};
}

// Creates the defaults when nothing is found, so even a plain read can write. Finding and creating
// must use the same key, or the next call would miss the record and make another.
Record stored(Context& ctx, const std::string& tenant_id, const std::string& user_id) {
  std::string key = owner_key(tenant_id, user_id);
  if (auto found = ctx.records->find_by_lookup(kKind, key)) return *found;
  return ctx.records->create(tenant_id, kKind, user_id, default_data(), key);
}

json shown(const Record& r) {
  // Missing keys are filled from the defaults, so a record without a style or notes still answers
  // in full.
  return {{"version", r.version},
          {"writingStyle", r.data.value("writingStyle", default_data()["writingStyle"])},
          {"notes", r.data.value("notes", json::array())},
          {"updatedAt", iso_instant(r.updated_at)}};
}

json candidate_json(const Record& r) {
  return {{"id", r.id},
          {"text", r.data.value("text", "")},
          {"status", r.data.value("status", "")},
          {"createdAt", iso_instant(r.created_at)}};
}

Record pending_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                         const std::string& id) {
  auto found = ctx.records->find(tenant_id, kCandidateKind, id);
  // The lookup is by tenant and id alone, so ownership is tested here. Another user's candidate
  // answers exactly like one that does not exist.
  if (!found || found->data.value("userId", "") != user_id) throw errors::not_found();
  // A settled candidate is refused, which keeps a second accept from appending the same text
  // twice.
  if (found->data.value("status", "") != "pending") {
    throw errors::of(409, "CANDIDATE_SETTLED", "这条候选已经处理过了");
  }
  return *found;
}

json settle(Context& ctx, const std::string& tenant_id, const std::string& user_id, const Record& candidate,
            const std::string& status) {
  // The status lives in two places that must agree: the container decides which list shows the
  // candidate, and the `status` field decides whether it can still be settled. Callers hold a
  // transaction around both writes.
  ctx.records->move(tenant_id, kCandidateKind, candidate.id, candidate_container(user_id, status), std::nullopt);
  return candidate_json(ctx.records->update(tenant_id, kCandidateKind, candidate.id, {{"status", status}}));
}
}  // namespace

json preferences_json(Context& ctx, const std::string& tenant_id, const std::string& user_id) {
  return shown(stored(ctx, tenant_id, user_id));
}

json save_preferences(Context& ctx, const std::string& tenant_id, const std::string& user_id, int64_t version,
                      const PreferenceChanges& changes) {
  // Covers the read, the merge and the write, and also the record `stored` may create; an
  // exception before the commit leaves the transaction uncommitted.
  Tx tx(ctx.db.conn());
  Record current = stored(ctx, tenant_id, user_id);
  json patch = json::object();
  if (changes.writing_style) {
    // Merges key by key onto the stored style: with normal and concise stored, a request holding
    // only tone "assertive" gives assertive and concise, with the notes unchanged.
    json style = current.data.value("writingStyle", default_data()["writingStyle"]);
    const WritingStyle& w = *changes.writing_style;
    if (w.tone) style["tone"] = *w.tone;
    if (w.length) style["length"] = *w.length;
    if (w.notes) style["notes"] = *w.notes;
    patch["writingStyle"] = style;
  }
  // Replaces the whole list, unlike the style above; an empty vector clears it.
  if (changes.memory) patch["notes"] = *changes.memory;
  // The caller's version goes with the write, not the one just read, so an edit based on an older
  // state is refused.
  Record saved = ctx.records->update(tenant_id, kKind, current.id, patch, version);
  tx.commit();
  return shown(saved);
}

json add_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& text) {
  // The owner is stored in the data as well as in the container name, because `pending_candidate`
  // checks the field.
  return candidate_json(ctx.records->create(tenant_id, kCandidateKind, candidate_container(user_id, "pending"),
                                            {{"userId", user_id}, {"text", text}, {"status", "pending"}}));
}

Listing candidate_page(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                       const std::string& status, const Page& page) {
  Listing out = ctx.records->list(tenant_id, kCandidateKind, candidate_container(user_id, status), page, true);
  for (auto& row : out.records) {
    // Cuts the row down to the keys `candidate_json` answers, leaving out `userId`.
    row = {{"id", row["id"]}, {"text", row["text"]}, {"status", row["status"]}, {"createdAt", row["createdAt"]}};
  }
  return out;
}

json accept_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& id) {
  Tx tx(ctx.db.conn());
  // Checked inside the transaction and before any write, so a missing or settled candidate changes
  // nothing.
  Record candidate = pending_candidate(ctx, tenant_id, user_id, id);
  Record prefs = stored(ctx, tenant_id, user_id);
  json memory = prefs.data.value("notes", json::array());
  // Appended at the end without looking for duplicates; the memory list may hold the same text
  // twice.
  memory.push_back(candidate.data.value("text", ""));
  // No version is passed here: accepting builds on the list just read, not on a state the client
  // has seen.
  ctx.records->update(tenant_id, kKind, prefs.id, {{"notes", memory}});
  json out = settle(ctx, tenant_id, user_id, candidate, "accepted");
  tx.commit();
  return out;
}

json reject_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& id) {
  Tx tx(ctx.db.conn());
  Record candidate = pending_candidate(ctx, tenant_id, user_id, id);
  // Only the candidate changes; the preferences record is neither read nor created.
  json out = settle(ctx, tenant_id, user_id, candidate, "rejected");
  tx.commit();
  return out;
}

}  // namespace vemo::cloud::main
