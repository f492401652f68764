#include "main/deadlines/deadlines.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/util.h"
#include "main/catalogue/statutes.h"

namespace vemo::cloud::main {

namespace {
const json kNoList = json::array();

const json& list_of(const json& rule, const char* key) {
  auto it = rule.find(key);
  return it != rule.end() && it->is_array() ? *it : kNoList;
}

bool listed(const json& list, const std::string& code) {
  return std::any_of(list.begin(), list.end(), [&](const json& c) { return c == code; });
}

// A payload value, or null when the key is absent, null or blank text.
json value_of(const json& payload, const std::string& key) {
  if (!payload.is_object()) return nullptr;
  auto it = payload.find(key);
  if (it == payload.end() || it->is_null()) return nullptr;
  if (it->is_string() && trim(it->get<std::string>()).empty()) return nullptr;
  return *it;
}

std::optional<int64_t> payload_day(const json& payload, const std::string& key) {
  json v = value_of(payload, key);
  return v.is_string() ? day_number(v.get<std::string>()) : std::nullopt;
}

// `when`: for each payload key, the values that let the rule apply; null stands for "not given" and "*"
// for any given value.
bool applies(const json& rule, const json& payload) {
  auto when = rule.find("when");
  if (when == rule.end()) return true;
  for (const auto& [key, allowed] : when->items()) {
    json v = value_of(payload, key);
    bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const json& a) {
      if (a.is_null()) return v.is_null();
      if (a == "*") return !v.is_null();
      return v == a;
    });
    if (!ok) return false;
  }
  return true;
}

const json* event_type(const json& track, const std::string& code) {
  for (const auto& e : track.at("events")) {
    if (e.at("code") == code) return &e;
  }
  return nullptr;
}

json basis_of(const json& ids) {
  json out = json::array();
  for (const auto& id : ids) {
    if (auto s = id.is_string() ? find_statute(id.get<std::string>()) : std::nullopt) out.push_back(*s);
  }
  return out;
}

// The instance an event type belongs to: the last dot-segment of its stage (first_instance, …), or none.
std::string instance_of(const json* type) {
  const std::string stage = type ? type->value("stage", "") : "";
  size_t dot = stage.rfind('.');
  return dot == std::string::npos ? std::string() : stage.substr(dot + 1);
}

// An event that ends an instance (生效, 撤诉, 调解结案, the instance's judgment) closes the tasks of that
// instance's events.
bool ends_instance(const json& track, const std::string& code, const std::string& instance) {
  const json* type = instance.empty() ? nullptr : event_type(track, code);
  return type && listed(list_of(*type, "endsInstances"), instance);
}

json moment(const StandingEvent& e) { return {{"eventCode", e.code}, {"occurredAt", e.occurred_at}}; }

struct Expiry {
  std::optional<int64_t> day;
  json due;
  bool rolls = true;  // a date written in the payload is the date, never moved
};

Expiry expiry_of(const json& rule, int64_t start, const json& payload) {
  const json& due = rule.at("due");
  const std::string type = due.at("type").get<std::string>();
  Expiry out;
  out.due = {{"type", type}};
  int64_t back = rule.value("inclusiveStart", false) ? 1 : 0;  // the first day counts
  if (type == "daysAfterEvent") {
    int64_t n = due.at("days").get<int64_t>();
    out.due["days"] = n;
    out.day = start + n - back;
  } else if (type == "monthsAfterEvent" || type == "yearsAfterEvent") {
    bool years = type == "yearsAfterEvent";
    int64_t n = due.at(years ? "years" : "months").get<int64_t>();
    out.due[years ? "years" : "months"] = n;
    out.day = *day_number(add_months(iso_date_of(start), years ? 12 * n : n)) - back;
  } else if (due.contains("dateField")) {
    std::string field = due.at("dateField").get<std::string>();
    out.due["dateField"] = field;
    out.day = payload_day(payload, field);
    out.rolls = false;
  } else {
    std::string field = due.at("daysField").get<std::string>();
    out.due["daysField"] = field;
    json n = value_of(payload, field);
    if (n.is_number_integer() && n.get<int64_t>() >= 0 && n.get<int64_t>() <= 3650) {
      out.due["days"] = n;
      out.day = start + n.get<int64_t>() - back;
    }
  }
  if (!rule.value("roll", true)) out.rolls = false;
  return out;
}

// Moves a last day off rest days: {date, fallback, reason}, and whether it moved.
json deferral_of(int64_t expiry, bool rolls, const RestCalendar& calendar, bool& moved) {
  int64_t day = expiry;
  std::optional<std::string> first_reason;
  std::vector<int> uncovered;
  auto note_year = [&](int64_t d) {
    int y = year_of(d);
    if (!calendar.covers(y) && std::find(uncovered.begin(), uncovered.end(), y) == uncovered.end()) uncovered.push_back(y);
  };
  note_year(day);
  if (rolls) {
    while (auto why = calendar.rest_reason(day)) {
      if (!first_reason) first_reason = *why;
      note_year(++day);
    }
  }
  moved = day != expiry;
  std::string reason;
  if (moved) reason = "原届满日 " + chinese_date(iso_date_of(expiry)) + " 是" + *first_reason + "，依法顺延至其后的第一个工作日";
  if (!uncovered.empty() && rolls) {
    std::string years;
    for (int y : uncovered) years += (years.empty() ? "" : "、") + std::to_string(y);
    reason += (moved ? "（" : "") + years + " 年的放假安排尚未收录，只按周末判断" + (moved ? "）" : "");
  }
  return {{"date", iso_date_of(day)}, {"fallback", moved}, {"reason", reason.empty() ? json(nullptr) : json(reason)}};
}
}  // namespace

std::string add_days(std::string_view date, int64_t days) { return iso_date_of(*day_number(date) + days); }

std::string chinese_date(std::string_view date) {
  return std::string(date.substr(0, 4)) + "年" + std::to_string(std::stoi(std::string(date.substr(5, 2)))) + "月" +
         std::to_string(std::stoi(std::string(date.substr(8, 2)))) + "日";
}

std::string add_months(std::string_view date, int64_t months) {
  int y = std::stoi(std::string(date.substr(0, 4)));
  int m = std::stoi(std::string(date.substr(5, 2)));
  int d = std::stoi(std::string(date.substr(8, 2)));
  int64_t total = int64_t{y} * 12 + (m - 1) + months;
  int ny = static_cast<int>(total / 12);
  int nm = static_cast<int>(total % 12) + 1;
  char first[16], next[16];
  std::snprintf(first, sizeof first, "%04d-%02d-01", ny, nm);
  std::snprintf(next, sizeof next, "%04d-%02d-01", nm == 12 ? ny + 1 : ny, nm == 12 ? 1 : nm + 1);
  int64_t month_days = *day_number(next) - *day_number(first);
  return iso_date_of(*day_number(first) + std::min<int64_t>(d, month_days) - 1);
}

std::vector<DerivedTask> derive_tasks(const json& track, const std::vector<StandingEvent>& given,
                                      const RestCalendar& calendar, std::string_view today) {
  std::vector<StandingEvent> events = given;
  std::stable_sort(events.begin(), events.end(),
                   [](const StandingEvent& a, const StandingEvent& b) { return a.occurred_at < b.occurred_at; });
  const int64_t today_day = day_number(today).value_or(0);
  const json period_basis = track.value("periodBasis", json(nullptr));
  std::vector<DerivedTask> out;

  for (size_t i = 0; i < events.size(); ++i) {
    const StandingEvent& source = events[i];
    const json* type = event_type(track, source.code);
    auto occurred = day_number(source.occurred_at);
    if (!type || !occurred || !type->contains("rules")) continue;
    for (const auto& rule : type->at("rules")) {
      if (!applies(rule, source.payload)) continue;
      const std::string start_field = rule.value("startField", "");
      int64_t start = start_field.empty() ? *occurred : payload_day(source.payload, start_field).value_or(*occurred);
      Expiry expiry = expiry_of(rule, start, source.payload);

      DerivedTask t;
      t.event_id = source.id;
      t.rule_code = rule.at("code").get<std::string>();
      t.kind = rule.at("kind").get<std::string>();
      t.title = rule.at("title").get<std::string>();
      for (const auto& o : list_of(rule, "reminderOffsets")) t.reminder_offsets.push_back(o.get<int64_t>());
      std::sort(t.reminder_offsets.begin(), t.reminder_offsets.end(), std::greater<>());
      if (auto field = rule.value("noteField", ""); !field.empty()) {
        if (json note = value_of(source.payload, field); note.is_string()) t.note = trim(note.get<std::string>());
      }

      json suspensions = json::array();
      if (expiry.day) {
        std::optional<size_t> open;  // the suspending event not yet resumed
        for (size_t j = i + 1; j < events.size(); ++j) {
          const StandingEvent& e = events[j];
          int64_t day = day_number(e.occurred_at).value_or(start);
          if (!open && listed(list_of(rule, "suspendedBy"), e.code) && day >= start && day <= *expiry.day) {
            open = j;
          } else if (open && listed(list_of(rule, "resumedBy"), e.code)) {
            int64_t paused = day - *day_number(events[*open].occurred_at);
            *expiry.day += paused;
            suspensions.push_back({{"suspendedBy", moment(events[*open])}, {"resumedBy", moment(e)}, {"days", paused}});
            open.reset();
          }
        }
        if (open) {
          t.suspended = true;
          int64_t since = *day_number(events[*open].occurred_at);
          suspensions.push_back({{"suspendedBy", moment(events[*open])}, {"days", std::max<int64_t>(0, today_day - since)}});
        }
      }

      json basis = basis_of(list_of(rule, "basis"));
      json trace = {{"sourceEvent", {{"eventId", source.id}, {"eventCode", source.code}, {"occurredAt", iso_date_of(start)}}},
                    {"due", expiry.due},
                    {"dueAt", expiry.day ? json(iso_date_of(*expiry.day)) : json(nullptr)},
                    {"suspensions", suspensions}};
      if (expiry.day && !t.suspended) {
        bool moved = false;
        json deferral = deferral_of(*expiry.day, expiry.rolls, calendar, moved);
        t.due_at = deferral["date"].get<std::string>();
        t.holiday_fallback = moved;
        if (moved) {
          json extra = basis_of(json::array({rule.value("periodBasis", period_basis)}));
          for (const auto& b : extra) {
            if (std::find(basis.begin(), basis.end(), b) == basis.end()) basis.push_back(b);
          }
        }
        trace["deferral"] = std::move(deferral);
      }
      const std::string instance = instance_of(type);
      for (size_t j = i + 1; j < events.size(); ++j) {
        bool by_rule = listed(list_of(rule, "cancelledBy"), events[j].code);
        if (by_rule || ends_instance(track, events[j].code, instance)) {
          t.cancelled = true;
          trace["cancellation"] = {{"cancelledBy", moment(events[j])}};
          if (!by_rule) trace["cancellation"]["endsInstance"] = true;
          break;
        }
      }
      trace["basis"] = std::move(basis);
      t.trace = std::move(trace);
      out.push_back(std::move(t));
    }
  }
  return out;
}

}  // namespace vemo::cloud::main
