#include "ai/event_facts.h"

#include <regex>

#include "core/util.h"
#include "main/deadlines/deadlines.h"
#include "main/intake/amounts.h"
#include "main/intake/debt_parties.h"
#include "main/intake/party_name.h"
#include "main/intake/wide_text.h"

namespace vemo::cloud::ai {

namespace {
// Labels of the keys a track leaves without a title, as the client shows them.
const std::pair<const char*, const char*> kKeyLabels[] = {
    {"amount", "金额"}, {"docketNo", "案号"}, {"court", "法院"}, {"hearingDate", "开庭日期"}, {"deadline", "截止日"}};

std::string label_of(const std::string& key, const json& property) {
  const json& title = member(property, "title");
  if (title.is_string() && !title.get<std::string>().empty()) return title.get<std::string>();
  const json& description = member(property, "description");
  if (description.is_string()) {
    std::string text = description.get<std::string>();
    size_t end = text.size();
    for (const char* stop : {"（", "(", "，", ",", "。", "；", "：", ":"}) end = std::min(end, text.find(stop));
    std::string head = trim(text.substr(0, end));
    if (!head.empty() && head.size() <= 18 * 3) return head;
  }
  for (const auto& [k, label] : kKeyLabels) {
    if (key == k) return label;
  }
  return key;
}

// 上午9时30分, 14:30, 9点半: the time as the passage writes it.
std::optional<std::string> time_in(std::string_view s) {
  // The pattern runs on bytes: a Chinese character is grouped before a quantifier applies to it.
  static const std::regex kTime(
      "(?:(?:上午|下午|中午|晚上)\\s*)?[0-9]{1,2}\\s*(?:时|点|:|：)\\s*(?:[0-9]{1,2}\\s*(?:分)?|半)?");
  std::cmatch m;
  if (!std::regex_search(s.begin(), s.end(), m, kTime)) return std::nullopt;
  size_t at = static_cast<size_t>(m.position(0));
  if (at > 0 && s[at - 1] >= '0' && s[at - 1] <= '9') return std::nullopt;
  return trim(m.str(0));
}

// 第三法庭, 第3审判庭, 5号法庭, 301法庭.
std::optional<std::string> courtroom_in(std::string_view s) {
  static const std::regex kRoom(
      "(?:第(?:[0-9]|一|二|三|四|五|六|七|八|九|十|百|零|〇)+(?:号)?|(?:[0-9]|一|二|三|四|五|六|七|八|九|十)+号|[0-9]+)"
      "(?:审判庭|法庭|调解室|庭)");
  std::cmatch m;
  if (!std::regex_search(s.begin(), s.end(), m, kRoom)) return std::nullopt;
  return m.str(0);
}

bool schedules(std::string_view s) {
  for (const char* word : {"定于", "订于", "将于", "拟于", "安排于", "定在"}) {
    if (s.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// The day of the hearing a candidate tells: its hearing date, or its own date when it is the hearing.
std::optional<std::string> hearing_day(const json& candidate, const json& properties) {
  const json& payload = member(candidate, "payload");
  if (properties.contains("hearingDate")) {
    const json& d = member(payload, "hearingDate");
    return d.is_string() ? std::optional(d.get<std::string>()) : std::nullopt;
  }
  const json& d = member(candidate, "occurredAt");
  if (properties.contains("hearingNote") && d.is_string()) return d.get<std::string>();
  return std::nullopt;
}
}  // namespace

void fill_facts(json& payload, const json& properties, std::string_view passage) {
  auto open = [&](const char* key) { return properties.contains(key) && !payload.contains(key); };
  if (open("amount")) {
    if (auto amount = main::amount_in(passage)) payload["amount"] = *amount;
  }
  if (open("annualRatePercent")) {
    if (auto rate = main::annual_rate_in(passage)) payload["annualRatePercent"] = *rate;
  }
  if (open("payer") && open("payee")) {
    // Only a loan says who paid whom: the lender paid the borrower.
    auto pair = main::find_debt_pair(main::widen(passage));
    if (pair && pair->loan) {
      if (!main::is_self_word(pair->claimant)) payload["payer"] = main::narrow(pair->claimant);
      if (!main::is_self_word(pair->obligor)) payload["payee"] = main::narrow(pair->obligor);
    }
  }
  if (open("hearingNote")) {
    std::string note;
    for (const auto& part : {time_in(passage), courtroom_in(passage)}) {
      if (part) note += (note.empty() ? "" : " ") + *part;
    }
    if (!note.empty()) payload["hearingNote"] = note;
  }
}

std::vector<std::string> fact_issues(const json& candidate, const json& schema, std::string_view passage,
                                     std::string_view today) {
  std::vector<std::string> out;
  const json& properties = member(schema, "properties");
  const json& payload = member(candidate, "payload");
  const json& required = member(schema, "required");
  for (const json& key : required.is_array() ? required : json::array()) {
    if (!key.is_string() || payload.contains(key.get<std::string>())) continue;
    out.push_back("原文没有写明" + label_of(key.get<std::string>(), member(properties, key.get<std::string>().c_str())) +
                  "，请补上后再记录");
  }
  if (properties.is_object() && schedules(passage)) {
    auto day = hearing_day(candidate, properties);
    if (day && is_iso_date(*day) && *day < today) {
      out.push_back("开庭日期 " + main::chinese_date(*day) + " 已经过去，请核对短信是否过期或日期有误");
    }
  }
  return out;
}

}  // namespace vemo::cloud::ai
