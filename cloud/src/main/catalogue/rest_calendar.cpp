/*
 * Decides whether a day is a rest day from listed holidays, listed make-up workdays and the
 * weekday. The plans are expanded to single days when the calendar is built, so a question needs
 * only lookups.
 */
#include "main/catalogue/rest_calendar.h"

#include <stdexcept>

#include "core/shipped.h"
#include "core/util.h"

namespace vemo::cloud::main {

namespace {
const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

int64_t day_of(const json& text) {
  auto day = text.is_string() ? day_number(text.get<std::string>()) : std::nullopt;
  if (!day) throw std::runtime_error("rest-day calendar: not a date: " + text.dump());
  return *day;
}

int weekday_of(int64_t day) {  // 0 is Sunday; 1970-01-01 was a Thursday
  // Day 0 gives 4, a Thursday. Days before 1970 leave a negative remainder, which is shifted by 7:
  // day -5 gives -1, then 6, a Saturday.
  int64_t w = (day + 4) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}
}  // namespace

int year_of(int64_t day) { return std::stoi(iso_date_of(day).substr(0, 4)); }

RestCalendar::RestCalendar(const json& data) {
  for (const auto& [year, plan] : data.at("years").items()) {
    years_.insert(std::stoi(year));
    for (const auto& holiday : plan.at("holidays")) {
      const std::string name = holiday.at("name").get<std::string>();
      // Both ends of a holiday are included. If two holidays share a day, the later entry's name
      // stays.
      for (int64_t d = day_of(holiday.at("from")); d <= day_of(holiday.at("to")); ++d) holidays_[d] = name;
    }
    for (const auto& workday : plan.at("workdays")) workdays_.insert(day_of(workday));
  }
}

const RestCalendar& RestCalendar::shipped() {
  static const RestCalendar kShipped(shipped_json("calendar/rest-days.json"));
  return kShipped;
}

std::optional<std::string> RestCalendar::rest_reason(int64_t day) const {
  if (auto it = holidays_.find(day); it != holidays_.end()) return it->second;
  // Must come before the weekend test, otherwise a make-up workday on a Saturday would count as
  // rest.
  if (workdays_.count(day)) return std::nullopt;
  int weekday = weekday_of(day);
  if (weekday == 0 || weekday == 6) return std::string(kWeekdays[weekday]);
  return std::nullopt;
}

}  // namespace vemo::cloud::main
