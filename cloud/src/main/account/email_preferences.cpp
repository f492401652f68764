#include "main/account/email_preferences.h"

#include "core/records.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kKind = "email_preferences";

std::string owner_key(const std::string& tenant_id, const std::string& user_id) { return tenant_id + "|" + user_id; }

json data_of(const EmailPreferences& p) {
  return {{"emailReminders", p.email_reminders},
          {"emailDailyReport", p.email_daily_report},
          {"dailyReportHour", p.daily_report_hour}};
}
}  // namespace

json to_json(const EmailPreferences& prefs) { return data_of(prefs); }

EmailPreferences email_preferences(Context& ctx, const std::string& tenant_id, const std::string& user_id) {
  EmailPreferences out;
  auto found = ctx.records->find_by_lookup(kKind, owner_key(tenant_id, user_id));
  if (!found) return out;
  out.email_reminders = found->data.value("emailReminders", false);
  out.email_daily_report = found->data.value("emailDailyReport", false);
  out.daily_report_hour = found->data.value("dailyReportHour", int64_t{8});
  return out;
}

void save_email_preferences(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                            const EmailPreferences& prefs) {
  Tx tx(ctx.db.conn());
  std::string key = owner_key(tenant_id, user_id);
  if (auto found = ctx.records->find_by_lookup(kKind, key)) {
    ctx.records->update(tenant_id, kKind, found->id, data_of(prefs));
  } else {
    ctx.records->create(tenant_id, kKind, user_id, data_of(prefs), key);
  }
  tx.commit();
}

}  // namespace vemo::cloud::main
