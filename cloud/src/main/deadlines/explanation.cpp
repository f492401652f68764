/*
 * Turns a task and its trace into one Chinese paragraph. explain_task sets the order: the period,
 * then suspensions, a moved last day, cancellation, legal basis, status and reminders. The trace
 * supplies dates and counts, while the track supplies event names and the rule's way of counting
 * the first day. Nothing is recalculated, so the text tells what was stored with the task, and
 * gaps in the data get a neutral wording.
 */
#include "main/deadlines/explanation.h"

#include "core/util.h"
#include "main/deadlines/deadlines.h"

namespace vemo::cloud::main {

namespace {
// The trace holds only codes. An event type that has since left the track, or a matter without a
// track, gets the general wording, so no code reaches the reader.
std::string event_name(const json* track, const json& moment) {
  std::string code = moment.value("eventCode", "");
  if (track) {
    for (const auto& e : track->at("events")) {
      if (e.at("code") == code) return e.at("name").get<std::string>();
    }
  }
  return "已不在程序线中的事件";
}

// Looks for the rule under the event type that started the period, since the rule code is matched
// only within that type. Null when the track, the type or the rule is not there; the caller then
// falls back to its defaults.
const json* rule_of(const json* track, const json& trace, const std::string& rule_code) {
  if (!track) return nullptr;
  std::string code = member(trace, "sourceEvent").value("eventCode", "");
  for (const auto& e : track->at("events")) {
    if (e.at("code") != code || !e.contains("rules")) continue;
    for (const auto& r : e.at("rules")) {
      if (r.at("code") == rule_code) return &r;
    }
  }
  return nullptr;
}

// The check comes first so that chinese_date is given only a valid date.
std::string date_text(const json& iso) {
  if (!iso.is_string() || !is_iso_date(iso.get<std::string>())) return "（日期不明）";
  return chinese_date(iso.get<std::string>());
}

// Anything but an integer, a missing count included, reads as 若干 (some).
std::string number(const json& n) { return n.is_number_integer() ? std::to_string(n.get<int64_t>()) : "若干"; }

std::string status_label(const std::string& status) {
  if (status == "done") return "已办理";
  if (status == "dismissed") return "已忽略";
  if (status == "cancelled") return "已取消";
  return "待办理";
}

// Writes how the last day is found. A payload date ends the matter at once; the other kinds build
// a span and go on to the common sentence. With 15 days after the event, `span` is "15 日" and the
// sentence says the count runs from the day after the event for 15 days.
std::string period_sentences(const json& task, const json& trace, const json* track) {
  const json& source = member(trace, "sourceEvent");
  const json& due = member(trace, "due");
  std::string type = due.value("type", "");
  std::string title = "「" + task.value("title", "这条期限") + "」";
  std::string from = "「" + event_name(track, source) + "」（" + date_text(member(source, "occurredAt")) + "）";
  const json* rule = rule_of(track, trace, task.value("ruleCode", ""));
  // The day after the event is the default, also when the rule can no longer be found; only
  // `inclusiveStart` makes the event's own day the first.
  std::string first_day = rule && rule->value("inclusiveStart", false) ? "当日" : "次日";
  const json& due_at = member(trace, "dueAt");
  // Empty when the trace has no due date; the branches below use that to tell that the payload
  // lacks its date or day count.
  std::string expiry = due_at.is_string() ? "届满日为 " + date_text(due_at) + "。" : "";
  // `dateField` separates the two payload kinds: with it the payload names the last day itself,
  // without it the payload gives a number of days, handled further down.
  if (type == "fromPayload" && due.contains("dateField")) {
    if (expiry.empty()) return title + "以" + from + "里载明的日期为准，但事件里没有填写这个日期，届满日暂时无法确定。";
    return title + "以" + from + "里载明的日期为准，" + expiry;
  }
  std::string span;
  if (type == "daysAfterEvent") span = number(member(due, "days")) + " 日";
  if (type == "monthsAfterEvent") span = number(member(due, "months")) + " 个月";
  if (type == "yearsAfterEvent") span = number(member(due, "years")) + " 年";
  if (type == "fromPayload") {
    if (expiry.empty()) return title + "按" + from + "里填写的天数计算，但事件里没有填写天数，届满日暂时无法确定。";
    span = "事件里填写的 " + number(member(due, "days")) + " 日";
  }
  std::string out = title + "从" + from + "的" + first_day + "起算，期间为 " + span + "，";
  // Only months and years need this: a period of one month from 31 January has no corresponding
  // day in February and ends on that month's last day.
  if (type == "monthsAfterEvent" || type == "yearsAfterEvent") out += "到期月的对应日为最后一日，没有对应日的以该月最后一日为准，";
  return out + expiry;
}
}  // namespace

std::string explain_task(const json& task, const json* track) {
  const json& trace = member(task, "trace");
  std::string status = task.value("status", "pending");
  std::string out;
  // Without a trace there is no period to explain, so the text gives the origin and the bare due
  // date. The status and reminder sentences still follow.
  if (!trace.is_object()) {
    out = task.value("origin", "") == "manual" ? "这是手动添加的任务，没有规则推导过程。" : "服务端没有留下这条期限的推导记录。";
    const json& due_at = member(task, "dueAt");
    out += due_at.is_string() ? "到期日为 " + date_text(due_at) + "。" : "没有设定期限。";
  } else {
    out = period_sentences(task, trace, track);
    for (const auto& s : trace.value("suspensions", json::array())) {
      const json& suspended_by = member(s, "suspendedBy");
      out += "因「" + event_name(track, suspended_by) + "」（" + date_text(member(suspended_by, "occurredAt")) + "）";
      // A suspension with `resumedBy` is over and tells its days; one without it is still running,
      // so no number of days is given.
      if (s.contains("resumedBy")) {
        out += "暂停计算 " + number(member(s, "days")) + " 日，「" + event_name(track, member(s, "resumedBy")) + "」（" +
               date_text(member(member(s, "resumedBy"), "occurredAt")) + "）后恢复计算。";
      } else {
        out += "暂停计算，至今尚未恢复，期限暂不计算。";
      }
    }
    // The reason is told whenever there is one, but a new date only with `fallback`, when the last
    // day was in fact moved.
    if (trace.contains("deferral") && member(member(trace, "deferral"), "reason").is_string()) {
      const json& deferral = member(trace, "deferral");
      out += member(deferral, "reason").get<std::string>();
      out += deferral.value("fallback", false) ? "，实际到期日为 " + date_text(member(deferral, "date")) + "。" : "。";
    }
    if (trace.contains("cancellation")) {
      const json& by = member(member(trace, "cancellation"), "cancelledBy");
      // `revoked` and `trackChanged` are the marks rederive_rule_tasks sets on tasks that are no
      // longer derived. With neither, another event cancelled the task and is named with its date,
      // and `endsInstance` adds that the instance has ended.
      if (member(trace, "cancellation").value("revoked", false)) {
        out += "起算事件「" + event_name(track, by) + "」已撤销，这条期限随之取消。";
      } else if (member(trace, "cancellation").value("trackChanged", false)) {
        out += "案件的程序线已变更，这条规则不再适用，期限随之取消。";
      } else {
        out += "因「" + event_name(track, by) + "」（" + date_text(member(by, "occurredAt")) + "）" +
               (member(trace, "cancellation").value("endsInstance", false) ? "本审级已经结束，" : "") + "这条期限已取消。";
      }
    }
    for (const auto& b : trace.value("basis", json::array())) {
      out += "依据《" + b.value("law", "") + "》" + b.value("article", "") + "：" + b.value("quote", "");
    }
  }
  out += "当前状态：" + status_label(status) + "。";
  const json& offsets = member(task, "reminderOffsets");
  if (offsets.is_array() && !offsets.empty()) {
    std::string days;
    // Offsets 7, 3 and 1 are joined as "7、3、1".
    for (const auto& o : offsets) days += (days.empty() ? "" : "、") + number(o);
    out += "到期前 " + days + " 天各提醒一次。";
  } else {
    out += "没有设置提醒。";
  }
  return out;
}

}  // namespace vemo::cloud::main
