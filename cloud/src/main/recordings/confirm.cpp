#include "main/recordings/confirm.h"

#include "core/errors.h"
#include "core/objstore.h"
#include "main/field_errors.h"
#include "main/files/files.h"
#include "main/intake/candidates.h"
#include "main/intake/case_clues.h"
#include "main/materials/materials.h"
#include "main/matters/matters.h"
#include "main/files/recognition.h"
#include "main/recordings/recordings.h"
#include "main/recordings/transcript.h"
#include "main/matters/registers.h"
#include "main/deadlines/rule_tasks.h"
#include "main/tasks/tasks.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main::recordings {

namespace {
constexpr size_t kMostItems = 500;
constexpr size_t kMaxNoteChars = 5000;
const char* const kMaterialTitle = "录音整理";

std::string at(size_t i) { return "candidates." + std::to_string(i); }

json list_of(const json& body, const char* key, Fields& f) {
  const json& v = member(body, key);
  if (v.is_null()) return json::array();
  if (!v.is_array() || v.size() > kMostItems) {
    f.add(key, "Expected array of at most 500 items");
    return json::array();
  }
  return v;
}

struct NewCase {
  NewMatter matter;
  std::optional<std::string> court;
  std::optional<std::string> case_no;
};

NewCase new_case_of(const json& body) {
  const json& m = member(body, "matter");
  if (!m.is_object()) throw field_error(422, "DRAFT_INCOMPLETE", "新案件要填写案件标题、案件类型和我方地位", "matter");
  for (const char* key : {"title", "caseType", "role"}) {
    const json& v = member(m, key);
    if (!v.is_string() || trim(v.get<std::string>()).empty()) {
      throw field_error(422, "DRAFT_INCOMPLETE", "新案件要填写案件标题、案件类型和我方地位", std::string("matter.") + key);
    }
  }
  Fields f(m, "matter");
  NewCase out;
  auto title = f.line("title", true, 200);
  auto case_type = f.one_of("caseType", {"civil", "criminal", "administrative", "arbitration", "execution"}, true);
  auto role = f.one_of("role", {"plaintiff", "defendant"}, true);
  auto cause = f.line("causeCode", false, 64);
  out.court = f.line("court", false, 100);
  out.case_no = f.line("caseNo", false, 64);
  auto small_claims = f.boolean("smallClaims", false);
  auto foreign_related = f.boolean("foreignRelated", false);
  if (out.case_no && !out.case_no->empty() && !is_case_number(*out.case_no)) f.add("matter.caseNo", "案号格式不正确");
  f.check();
  out.matter = {*title, case_type, role, cause && !cause->empty() ? cause : std::nullopt,
                small_claims.value_or(false), foreign_related.value_or(false)};
  if (out.court && out.court->empty()) out.court.reset();
  if (out.case_no && out.case_no->empty()) out.case_no.reset();
  return out;
}

json parties_of_body(const json& list) {
  json out = json::array();
  for (size_t i = 0; i < list.size(); ++i) {
    Fields f(list[i], "parties." + std::to_string(i));
    auto side = f.one_of("side", {"ours", "opposing", "third"}, true);
    auto name = f.line("name", true, 200);
    auto entity = f.one_of("entityType", {"natural", "organization"}, true);
    const json& details = member(list[i], "details");
    if (!details.is_null() && !details.is_object()) f.add("parties." + std::to_string(i) + ".details", "Expected object");
    f.check();
    out.push_back({{"side", *side}, {"name", *name}, {"entityType", *entity},
                   {"details", details.is_object() ? details : json::object()}});
  }
  return out;
}

// Every evidence entry names a sentence of the transcript and quotes only what that sentence says.
void check_evidence(const json& candidates, const json& transcript) {
  for (size_t i = 0; i < candidates.size(); ++i) {
    const json& evidence = member(candidates[i], "evidence");
    if (!evidence.is_null() && !evidence.is_array()) {
      throw field_error(422, "EVIDENCE_INVALID", "原文依据无法匹配，请删除该候选后再提交", at(i));
    }
    for (const json& e : evidence.is_array() ? evidence : json::array()) {
      const json& seg = member(e, "segmentIndex");
      const json& sen = member(e, "sentenceIndex");
      const json* segment = seg.is_number_integer() ? transcript_segment(transcript, seg.get<int64_t>()) : nullptr;
      const json* sentence = nullptr;
      if (segment && sen.is_number_integer()) {
        for (const json& s : member(*segment, "sentences")) {
          if (s.value("index", int64_t{-1}) == sen.get<int64_t>()) sentence = &s;
        }
      }
      const json& quote = member(e, "quote");
      bool quoted = quote.is_null() ||
                    (quote.is_string() && sentence && sentence->value("text", "").find(quote.get<std::string>()) != std::string::npos);
      if (!sentence || !quoted) throw field_error(422, "EVIDENCE_INVALID", "原文依据无法匹配，请删除该候选后再提交", at(i));
    }
  }
}

std::string party_role(const std::string& side, const std::string& own_role) {
  if (side == "third") return "third_party";
  if (own_role.empty()) return "other";
  if (side == "ours") return own_role;
  return own_role == "plaintiff" ? "defendant" : "plaintiff";
}

// The parties the case lacks; one of each name and side.
void add_parties(Context& ctx, const std::string& tenant_id, const Record& matter, const json& parties) {
  const std::string own_role = text_of(matter.data, "role");
  for (const json& p : parties) {
    bool known = false;
    for (const Record& existing : main::parties_of(ctx, tenant_id, matter.id)) {
      known = known || (text_of(existing.data, "name") == p["name"] && text_of(existing.data, "side") == p["side"]);
    }
    if (known) continue;
    json party = p;
    party["role"] = party_role(p["side"], own_role);
    party["agents"] = json::array();
    party["sourceRefs"] = json::array();
    add_party(ctx, tenant_id, matter.id, party);
  }
}

int64_t created_tasks(const json& summary) {
  int64_t n = 0;
  for (const json& e : member(summary, "entries")) n += e.value("action", "") == "create" ? 1 : 0;
  return n;
}

// The transcript as a text file of the tenant, kept in the store and confirmed.
StoredFile transcript_file(Context& ctx, const std::string& tenant_id, const json& transcript) {
  const std::string text = transcript_text(transcript);
  StoredFile file = create_file(ctx, tenant_id, std::string(kMaterialTitle) + ".txt", "text/plain; charset=utf-8",
                                static_cast<int64_t>(text.size()));
  ctx.store->put(file.id, text, "text/plain; charset=utf-8", file.filename);
  return confirm_file(ctx, tenant_id, file.id);
}
}  // namespace

json confirm_recording(Context& ctx, const Record& recording, const json& body) {
  const std::string status = text_of(recording.data, "status");
  if (status == "confirmed") throw errors::of(409, "RECORDING_CONFIRMED", "这条录音已经建过案，不会再建第二个。");
  if (status != "ready") throw errors::of(409, "RECORDING_NOT_READY", "录音还没整理好，整理完再核对");
  Fields f(body);
  auto version = f.integer("version", true, 0, INT64_MAX);
  f.check();
  if (*version != recording.version) {
    throw errors::of(409, "RECORDING_CONFLICT", "核对内容已在别处更新，请检查后重新提交");
  }
  const std::string target = text_of(recording.data, "matterId");
  std::optional<NewCase> new_case;
  if (target.empty()) new_case = new_case_of(body);

  json parties = parties_of_body(list_of(body, "parties", f));
  json candidates = list_of(body, "candidates", f);
  json confirmations = list_of(body, "confirmations", f);
  json follow_ups = list_of(body, "followUps", f);
  auto brief_text = f.text("briefText", false, kMaxNoteChars);
  std::vector<NewTask> tasks;
  for (size_t i = 0; i < follow_ups.size(); ++i) {
    Fields t(follow_ups[i], "followUps." + std::to_string(i));
    auto title = t.line("title", true, 200);
    auto due = t.date("dueAt", false);
    take_problems(f, t);
    if (!title) continue;
    NewTask task;
    task.due_at = due;
    task.data = {{"kind", "checklist"}, {"origin", "recording"}, {"title", *title}, {"suspended", false},
                 {"holidayFallback", false}, {"reminderOffsets", nullptr}};
    tasks.push_back(task);
  }
  f.check();

  const json& transcript = member(recording.data, "transcript");
  check_evidence(candidates, transcript);
  const json* track = new_case ? find_track(*new_case->matter.case_type, *new_case->matter.role) : nullptr;
  if (!new_case) {
    Record matter = get_matter(ctx, recording.tenant_id, target);
    track = find_track(text_of(matter.data, "caseType"), text_of(matter.data, "role"));
  }
  if (!track && !candidates.empty()) {
    throw errors::of(422, "TRACK_UNSUPPORTED", "这条程序线服务端还没建模，请先取消勾选事实候选再提交");
  }
  std::vector<NewEvent> events = track ? events_of(candidates, *track) : std::vector<NewEvent>{};

  // The transcript's file goes first: the store is outside the transaction, and a file nothing refers to
  // harms nobody.
  StoredFile file = transcript_file(ctx, recording.tenant_id, transcript);
  Tx tx(ctx.db.conn());
  Record matter = new_case ? create_matter(ctx, recording.tenant_id, new_case->matter)
                           : get_matter(ctx, recording.tenant_id, target);
  if (new_case && (new_case->court || new_case->case_no)) {
    json changes = json::object();
    if (new_case->court) changes["court"] = *new_case->court;
    if (new_case->case_no) changes["caseNo"] = *new_case->case_no;
    matter = update_matter(ctx, recording.tenant_id, matter.id, changes);
  }
  add_parties(ctx, recording.tenant_id, matter, parties);
  for (const NewEvent& e : events) add_event(ctx, recording.tenant_id, matter.id, e);
  json summary = rederive_rule_tasks(ctx, recording.tenant_id, matter);
  Record material = add_material(ctx, recording.tenant_id, {"matter", matter.id}, file, kMaterialTitle, nullptr);
  if (brief_text && !trim(*brief_text).empty()) {
    ctx.records->create(recording.tenant_id, kNoteKind, matter.id, {{"pinned", true}, {"text", trim(*brief_text)}});
  }
  for (NewTask task : tasks) {
    task.matter_id = matter.id;
    add_task(ctx, recording.tenant_id, task);
  }
  const int64_t created = created_tasks(summary);
  save(ctx, recording,
       {{"status", "confirmed"},
        {"result", {{"matterId", matter.id}}},
        {"confirmations", confirmations},
        {"confirmedAt", iso_instant(ctx.clock.now_ms())}});
  tx.commit();
  request_analysis(ctx, file, false);
  request_index(ctx, material.id, get_file(ctx, recording.tenant_id, file.id));
  return {{"matterId", matter.id}, {"outcome", {{"summary", {{"tasks", {{"create", created}}}}}}}};
}

}  // namespace vemo::cloud::main::recordings
