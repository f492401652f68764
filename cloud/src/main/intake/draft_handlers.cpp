#include "core/body.h"
#include "core/db.h"
#include "core/errors.h"
#include "core/util.h"
#include "main/ai_port.h"
#include "main/deadlines/events.h"
#include "main/field_errors.h"
#include "main/intake/candidates.h"
#include "main/intake/drafts.h"
#include "main/intake/handlers.h"
#include "main/matters/matters.h"
#include "main/tasks/reminders.h"
#include "main/deadlines/rule_tasks.h"
#include "main/catalogue/tracks.h"
#include "main/intake/wide_text.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kMaxSelections = 100;

std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

const json& track_of(const Record& matter) {
  const json* track = find_track(text_of(matter.data, "caseType"), text_of(matter.data, "role"));
  if (!track) {
    throw errors::of(422, "TRACK_UNSUPPORTED", "这条程序线服务端还没建模，案情原文已保存，等程序线上线后再抽取事件和期限");
  }
  return *track;
}

Record draft_in(Request& r, const Record& matter) {
  return intake_draft(r.ctx, r.tenant_id, matter.id, r.param("draftId"));
}

// The text of a chat selection: code points [start, end) of the message's text.
std::string selected_text(Request& r, const std::string& conversation_id, const json& selection, size_t i, Fields& f) {
  const std::string at = "selections." + std::to_string(i);
  const json& message_id = member(selection, "messageId");
  if (!message_id.is_string()) {
    f.add(at + ".messageId", "Required");
    return {};
  }
  auto message = ai().find_message(r.ctx, r.tenant_id, message_id.get<std::string>());
  if (!message || message->container != conversation_id) {
    f.add(at + ".messageId", "不是这段对话的消息");
    return {};
  }
  std::wstring text = widen(text_of(message->data, "text"));
  const json& start = member(selection, "start");
  const json& end = member(selection, "end");
  int64_t from = start.is_number_integer() ? start.get<int64_t>() : 0;
  int64_t to = end.is_number_integer() ? end.get<int64_t>() : static_cast<int64_t>(text.size());
  if (from < 0 || to < from || to > static_cast<int64_t>(text.size())) {
    f.add(at, "选中的范围超出了消息");
    return {};
  }
  return narrow(std::wstring_view(text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

Response create_from_chat(Request& r, const Record& matter) {
  const json& body = r.body_json();
  Fields f(body);
  auto conversation_id = f.line("conversationId", true, 64);
  const json& selections = member(body, "selections");
  if (!selections.is_array() || selections.empty() || selections.size() > kMaxSelections) {
    f.add("selections", "Expected array of 1 to 100 items");
  }
  f.check();
  auto found = ai().find_conversation(r.ctx, r.tenant_id, *conversation_id);
  if (!found) throw errors::not_found();
  const Record& conversation = *found;
  std::string text;
  for (size_t i = 0; i < selections.size(); ++i) {
    std::string piece = trim(selected_text(r, conversation.id, selections[i], i, f));
    if (piece.empty()) continue;
    text += (text.empty() ? "" : "\n\n") + piece;
  }
  f.check();
  if (text.empty()) throw field_error(400, "VALIDATION_FAILED", "选中的消息没有文字", "selections");
  if (vemo::utf8_char_count(text) > kMaxNarrativeChars) {
    throw field_error(400, "VALIDATION_FAILED", "选中的内容超过 20000 字", "selections");
  }
  return Response::of(create_intake_draft(r.ctx, r.tenant_id, matter.id, "chat", text).to_json(), 201);
}

// The dry run of recording the candidates: the change summary, nothing kept.
json dry_run(Request& r, const Record& matter, const std::vector<NewEvent>& events) {
  Tx tx(r.ctx.db.conn());
  for (const NewEvent& e : events) add_event(r.ctx, r.tenant_id, matter.id, e);
  return rederive_rule_tasks(r.ctx, r.tenant_id, matter);
  // The transaction ends without a commit: everything is rolled back.
}
}  // namespace

Response create_intake_draft_handler(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  auto text = f.text("sourceText", true, kMaxNarrativeChars);
  f.check();
  return Response::of(create_intake_draft(r.ctx, r.tenant_id, matter.id, "manual", trim(*text)).to_json(), 201);
}

Response create_chat_intake_draft(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  auto key = f.line("idempotencyKey", true, 100);
  f.check();
  // A repeated key answers with the draft it made first.
  return idempotent(r, "chat-intake:" + matter.id + ":" + *key, [&] { return create_from_chat(r, matter); });
}

Response list_intake_drafts(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of(r.ctx.records->list(r.tenant_id, kIntakeDraftKind, matter.id, page_of(r), true).to_json());
}

Response get_intake_draft(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of(draft_in(r, matter).to_json());
}

Response extract_intake_draft(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record draft = draft_in(r, matter);
  require_open_draft(draft, version_of(r));
  const json& track = track_of(matter);
  json found = ai().extract_events(text_of(draft.data, "sourceText"), track.at("events"),
                                  china_date(r.ctx.clock.now_ms()));
  int64_t round = member(draft.data, "extracted").is_object() ? draft.data["extracted"].value("round", 0) + 1 : 1;
  json patch = {{"candidates", keyed_candidates(found, round)},
                {"extracted", {{"round", round}, {"at", iso_instant(r.ctx.clock.now_ms())},
                               {"ruleVersion", track.value("version", json(nullptr))}}}};
  return Response::of(r.ctx.records->update(r.tenant_id, kIntakeDraftKind, draft.id, patch, draft.version).to_json());
}

Response change_intake_candidates(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record draft = draft_in(r, matter);
  require_open_draft(draft, version_of(r));
  json candidates = changed_candidates(member(r.body_json(), "candidates"), member(draft.data, "candidates"));
  return Response::of(
      r.ctx.records->update(r.tenant_id, kIntakeDraftKind, draft.id, {{"candidates", candidates}}, draft.version)
          .to_json());
}

Response preview_intake_draft(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record draft = draft_in(r, matter);
  require_open_draft(draft, draft.version);
  if (!member(draft.data, "extracted").is_object()) {
    throw errors::of(409, "DRAFT_NOT_EXTRACTED", "草稿还没有抽取事件，请先抽取");
  }
  const json& candidates = draft.data["candidates"];
  check_evidence(candidates, text_of(draft.data, "sourceText"));
  json summary = dry_run(r, matter, events_of(candidates, track_of(matter)));
  return Response::of({{"version", draft.version}, {"previewToken", preview_token(draft)}, {"summary", summary}});
}

Response confirm_intake_draft(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record draft = draft_in(r, matter);
  Fields f(r.body_json());
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto token = f.line("previewToken", true, 200);
  f.check();
  require_open_draft(draft, *version);
  if (!equal_secret(*token, preview_token(draft))) {
    throw errors::of(409, "PREVIEW_STALE", "预览已失效，请重新预览期限");
  }
  const json& candidates = draft.data["candidates"];
  check_evidence(candidates, text_of(draft.data, "sourceText"));
  std::vector<NewEvent> events = events_of(candidates, track_of(matter));
  Tx tx(r.ctx.db.conn());
  json event_ids = json::array();
  for (const NewEvent& e : events) event_ids.push_back(add_event(r.ctx, r.tenant_id, matter.id, e).at("id"));
  json summary = rederive_rule_tasks(r.ctx, r.tenant_id, matter);
  Record confirmed = r.ctx.records->update(
      r.tenant_id, kIntakeDraftKind, draft.id,
      {{"status", "confirmed"}, {"confirmedAt", iso_instant(r.ctx.clock.now_ms())}, {"eventIds", event_ids},
       {"summary", summary}},
      draft.version);
  tx.commit();
  return Response::of(confirmed.to_json());
}

Response discard_intake_draft(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record draft = draft_in(r, matter);
  require_open_draft(draft, version_of(r));
  return Response::of(
      r.ctx.records->update(r.tenant_id, kIntakeDraftKind, draft.id, {{"status", "discarded"}}, draft.version)
          .to_json());
}

}  // namespace vemo::cloud::main
