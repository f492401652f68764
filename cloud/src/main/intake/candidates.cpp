#include "main/intake/candidates.h"

#include <set>

#include "core/body.h"
#include "core/errors.h"
#include "main/deadlines/event_checks.h"
#include "main/field_errors.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kMaxQuoteChars = 2000;

std::string at(size_t i) { return "candidates." + std::to_string(i); }
}  // namespace

json keyed_candidates(const json& extracted, int64_t round) {
  json out = json::array();
  for (const json& c : member(extracted, "candidates")) {
    json keyed = c;
    keyed["itemKey"] = "r" + std::to_string(round) + "-" + std::to_string(out.size() + 1);
    out.push_back(std::move(keyed));
  }
  return out;
}

json changed_candidates(const json& sent, const json& current) {
  if (!sent.is_array()) throw field_error(400, "VALIDATION_FAILED", "候选事件须是列表", "candidates");
  std::set<std::string> known, seen;
  for (const json& c : current) known.insert(member(c, "itemKey").get<std::string>());
  Fields f(json::object());
  for (size_t i = 0; i < sent.size(); ++i) {
    const json& c = sent[i];
    const json& key = member(c, "itemKey");
    if (!key.is_string() || !known.contains(key.get<std::string>())) {
      f.add(at(i) + ".itemKey", "不是本草稿的候选事件");
    } else if (!seen.insert(key.get<std::string>()).second) {
      f.add(at(i) + ".itemKey", "候选事件重复");
    }
    const json& evidence = member(c, "evidence");
    if (!evidence.is_null() && !evidence.is_array()) f.add(at(i) + ".evidence", "Expected array");
    for (const json& e : evidence.is_array() ? evidence : json::array()) {
      const json& quote = member(e, "quote");
      if (!quote.is_string() || quote.get<std::string>().size() > kMaxQuoteChars * 4) {
        f.add(at(i) + ".evidence", "Expected quotes");
        break;
      }
    }
  }
  f.check();
  return sent;
}

void check_evidence(const json& candidates, const std::string& source_text) {
  for (size_t i = 0; i < candidates.size(); ++i) {
    for (const json& e : member(candidates[i], "evidence").is_array() ? candidates[i]["evidence"] : json::array()) {
      const json& quote = member(e, "quote");
      if (!quote.is_string() || source_text.find(quote.get<std::string>()) == std::string::npos) {
        throw field_error(422, "EVIDENCE_INVALID", "原文依据无法匹配，请删除该候选后再预览", at(i) + ".evidence");
      }
    }
  }
}

std::vector<NewEvent> events_of(const json& candidates, const json& track) {
  std::vector<NewEvent> out;
  Fields f(json::object());
  for (size_t i = 0; i < candidates.size(); ++i) {
    const json& c = candidates[i];
    const json& code = member(c, "eventCode");
    const json* type = code.is_string() ? event_type_of(track, code.get<std::string>()) : nullptr;
    if (!type) throw field_error(422, "DRAFT_INCOMPLETE", "有候选事件没有认出事件类型，请删除后再预览", at(i) + ".eventCode");
    json date_holder = {{"occurredAt", member(c, "occurredAt")}};
    Fields d(date_holder);
    auto date = d.date("occurredAt", false);
    if (!date || !plausible(date)) {
      throw field_error(422, "DRAFT_INCOMPLETE", "有候选事件没有日期，请删除后再预览", at(i) + ".occurredAt");
    }
    json payload = member(c, "payload").is_object() ? c["payload"] : json::object();
    Fields p(payload);
    check_payload(p, payload, type->value("payloadSchema", json::object()), at(i) + ".payload");
    take_problems(f, p);
    out.push_back({code.get<std::string>(), *date, stored_payload(payload)});
  }
  f.check();
  return out;
}

}  // namespace vemo::cloud::main
