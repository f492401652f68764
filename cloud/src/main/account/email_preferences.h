#pragma once
// Each user's e-mail notification choices in a tenant: reminders, the daily report and its hour.

#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

struct EmailPreferences {
  bool email_reminders = false;
  bool email_daily_report = false;
  int64_t daily_report_hour = 8;  // 0..23, China time
};

EmailPreferences email_preferences(Context& ctx, const std::string& tenant_id, const std::string& user_id);
void save_email_preferences(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                            const EmailPreferences& prefs);
json to_json(const EmailPreferences& prefs);

}  // namespace vemo::cloud::main
