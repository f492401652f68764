#pragma once
// The deadline engine: from a matter's standing events and its procedure track, the tasks its rules derive,
// each with the trace of how its due date came about. Pure functions over records; nothing is stored here.
//
// A rule (an event type's `rules` in data/tracks) names its title, kind, due date (days, months or years
// after the event, or a date or a day count in the payload), legal basis and reminder offsets, and the
// later events that cancel, suspend or resume it. A later event whose type lists the instance of the rule's
// event (the last segment of its stage) in `endsInstances` cancels it as well. Periods follow the procedure
// laws: the day of the event does not count; months and years end on the corresponding day, or the month's
// last day when it has none; a last day on a rest day moves to the next working day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"
#include "main/catalogue/rest_calendar.h"

namespace vemo::cloud::main {

struct StandingEvent {  // an event of the matter that has not been revoked
  std::string id;
  std::string code;
  std::string occurred_at;  // YYYY-MM-DD
  json payload;             // an object, or null
};

struct DerivedTask {
  std::string event_id;
  std::string rule_code;
  std::string kind;
  std::string title;
  std::optional<std::string> due_at;  // none while suspended, or when the payload lacks the date
  std::optional<std::string> note;
  std::vector<int64_t> reminder_offsets;
  bool suspended = false;
  bool holiday_fallback = false;  // the last day fell on a rest day and was moved
  bool cancelled = false;
  json trace;
};

// Every task the rules derive, in the order of the events (by `occurred_at`, then as given) and of each
// event type's rules. `today` (YYYY-MM-DD) counts the days of a suspension not yet resumed.
std::vector<DerivedTask> derive_tasks(const json& track, const std::vector<StandingEvent>& events,
                                      const RestCalendar& calendar, std::string_view today);

// Date arithmetic on YYYY-MM-DD texts.
std::string add_days(std::string_view date, int64_t days);
// The date as a lawyer writes it: 2026年3月5日.
std::string chinese_date(std::string_view date);
// The corresponding day `months` later, or that month's last day when it has none (31 January + 1 → end of
// February).
std::string add_months(std::string_view date, int64_t months);

}  // namespace vemo::cloud::main
