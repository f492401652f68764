#pragma once
// Working days and rest days in mainland China: weekends, the statutory holidays and the make-up working
// days of each year the State Council has published (data/calendar/rest-days.json).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/http.h"

namespace vemo::cloud::main {

class RestCalendar {
 public:
  explicit RestCalendar(const json& data);  // the shape of the shipped file
  static const RestCalendar& shipped();

  bool covers(int year) const { return years_.count(year) > 0; }
  // Why the day (days since 1970-01-01) is a rest day — "春节", "星期六" — or nullopt on a working day.
  // A year the calendar does not cover has its weekends as its only rest days.
  std::optional<std::string> rest_reason(int64_t day) const;

 private:
  std::set<int> years_;
  std::map<int64_t, std::string> holidays_;
  std::set<int64_t> workdays_;
};

int year_of(int64_t day);

}  // namespace vemo::cloud::main
