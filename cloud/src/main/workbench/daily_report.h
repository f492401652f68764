#pragma once
// The tenant's daily case report: what falls due, what is overdue, today's reminders, the materials filed
// that day and the documents still being written.

#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// {date, title "{date} 办案日报：今日 {n} 项到期", text, counts {today, tomorrow, overdue, reminders, materials,
// documents}}. `date` is a China (+08:00) date, YYYY-MM-DD. `text` holds one section per line "【…】" with its
// items "- {title}（{status code}）", or "无".
json daily_report(Context& ctx, const std::string& tenant_id, const std::string& date);

}  // namespace vemo::cloud::main
