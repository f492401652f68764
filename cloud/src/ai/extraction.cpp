#include "ai/extraction.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "ai/event_facts.h"
#include "core/util.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::ai {

namespace {
const char* const kSentenceEnds[] = {"。", "！", "？", "；", "\n", "!", "?", ";"};
// Words before a court's name that are not part of it.
const char* const kCourtLeads[] = {"已收到", "收到", "接到", "已向", "已在", "向", "在", "于", "由", "经", "被", "将"};

bool starts(std::string_view s, size_t at, std::string_view word) { return s.substr(at, word.size()) == word; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Up to `most` ASCII digits at `at`: their value and count (0 when none).
std::pair<int, size_t> number_at(std::string_view s, size_t at, size_t most) {
  int value = 0;
  size_t n = 0;
  while (at + n < s.size() && n < most && is_digit(s[at + n])) value = value * 10 + (s[at + n++] - '0');
  return {value, n};
}

bool is_cjk_at(std::string_view s, size_t at) {  // U+4E00..U+9FFF
  auto ch = decode_utf8_at(s, at);
  return ch && ch->code_point >= 0x4E00 && ch->code_point <= 0x9FFF;
}

std::optional<std::string> iso(int y, int m, int d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return is_iso_date(buf) ? std::optional<std::string>(buf) : std::nullopt;
}

std::vector<std::string> sentences_of(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    size_t end_len = 0;
    if (i < text.size()) {
      for (const char* end : kSentenceEnds) {
        if (starts(text, i, end)) end_len = std::string_view(end).size();
      }
      if (end_len == 0) continue;
    }
    std::string s = trim(text.substr(start, i - start));
    if (!s.empty()) out.push_back(s);
    start = i + end_len;
    if (end_len > 0) i += end_len - 1;
  }
  return out;
}

// The dates of a passage in their order. A date written without a year takes the year the text last named
// (`year`, carried from passage to passage), and the year of `today` only where the text names none.
std::vector<std::string> dates_in(std::string_view s, std::string_view today, std::optional<int>& year) {
  std::vector<std::string> out;
  const int64_t today_day = *day_number(today);
  for (size_t i = 0; i < s.size();) {
    auto [y, yn] = number_at(s, i, 4);
    if (yn == 4 && (i == 0 || !is_digit(s[i - 1]))) {
      size_t at = i + 4;
      bool chinese = starts(s, at, "年");
      if (chinese) year = y;
      if (chinese || starts(s, at, "-")) {
        at += chinese ? std::string_view("年").size() : 1;
        auto [m, mn] = number_at(s, at, 2);
        at += mn;
        if (mn > 0 && (chinese ? starts(s, at, "月") : starts(s, at, "-"))) {
          at += chinese ? std::string_view("月").size() : 1;
          auto [d, dn] = number_at(s, at, 2);
          at += dn;
          if (dn > 0 && (!chinese || starts(s, at, "日") || starts(s, at, "号"))) {
            if (auto date = iso(y, m, d)) {
              out.push_back(*date);
              year = y;
            }
            i = at + (chinese ? std::string_view("日").size() : 0);
            continue;
          }
        }
      }
    }
    auto [m, mn] = number_at(s, i, 2);
    if (mn > 0 && (i == 0 || !is_digit(s[i - 1])) && starts(s, i + mn, "月")) {
      size_t at = i + mn + std::string_view("月").size();
      auto [d, dn] = number_at(s, at, 2);
      at += dn;
      if (dn > 0 && (starts(s, at, "日") || starts(s, at, "号"))) {
        int y_of = year.value_or(std::stoi(std::string(today.substr(0, 4))));
        if (auto date = iso(y_of, m, d)) out.push_back(*date);
        i = at + std::string_view("日").size();
        continue;
      }
    }
    bool relative = false;
    for (const auto& [word, days] : {std::pair{"今天", 0}, std::pair{"今日", 0}, std::pair{"明天", 1}, std::pair{"后天", 2}}) {
      if (starts(s, i, word)) {
        out.push_back(iso_date_of(today_day + days));
        i += std::string_view(word).size();
        relative = true;
        break;
      }
    }
    if (!relative) ++i;
  }
  return out;
}

std::optional<std::string> court_in(std::string_view s) {
  for (const char* suffix : {"人民法院", "法院"}) {
    size_t at = s.find(suffix);
    if (at == std::string_view::npos) continue;
    size_t start = at;
    for (int n = 0; n < 15 && start >= 3 && is_cjk_at(s, start - 3); ++n) start -= 3;
    std::string_view name = s.substr(start, at - start);
    for (const char* lead : kCourtLeads) {
      if (auto p = name.rfind(lead); p != std::string_view::npos) {
        name.remove_prefix(p + std::string_view(lead).size());
        break;
      }
    }
    if (name.size() >= 6) return std::string(name) + suffix;
  }
  return std::nullopt;
}

// （2026）京0105民初123号, with full-width brackets and no spaces.
std::optional<std::string> case_number_in(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    size_t open = starts(s, i, "（") ? std::string_view("（").size() : starts(s, i, "(") ? 1 : 0;
    if (!open) continue;
    auto [year, yn] = number_at(s, i + open, 4);
    size_t at = i + open + yn;
    size_t close = starts(s, at, "）") ? std::string_view("）").size() : starts(s, at, ")") ? 1 : 0;
    if (yn != 4 || !close) continue;
    at += close;
    size_t end = s.find("号", at);
    if (end == std::string_view::npos || end - at > 60 || end == at) continue;
    std::string body(s.substr(at, end - at));
    if (body.find(' ') != std::string::npos || !is_digit(body.back())) continue;
    return "（" + std::to_string(year) + "）" + body + "号";
  }
  return std::nullopt;
}

// 未还款, 没有开庭: a word after a negation names nothing that happened; 偿还借款 names the debt, not its
// lending.
bool negated(std::string_view s, size_t at) {
  for (const char* word : {"未", "没有", "没", "不", "无", "偿还", "归还", "返还"}) {
    std::string_view w(word);
    if (at >= w.size() && s.substr(at - w.size(), w.size()) == w) return true;
  }
  return false;
}

bool names_term(std::string_view s, const std::string& term) {
  for (size_t at = s.find(term); at != std::string_view::npos; at = s.find(term, at + 1)) {
    if (!negated(s, at)) return true;
  }
  return false;
}

std::vector<std::string> terms_of(const json& e) {
  std::vector<std::string> terms;
  if (e.contains("name") && e["name"].is_string()) terms.push_back(e["name"].get<std::string>());
  if (e.contains("synonyms") && e["synonyms"].is_array()) {
    for (const auto& t : e["synonyms"]) {
      if (t.is_string() && !t.get<std::string>().empty()) terms.push_back(t.get<std::string>());
    }
  }
  return terms;
}

// What a clause names: the catalogue entry of its longest term (null when two name it alike, with their
// names in `tied`), and that term.
struct Mention {
  const json* event = nullptr;
  std::string term;
  std::vector<std::string> tied;
  bool any() const { return event || tied.size() > 1; }
};

Mention mention_in(std::string_view s, const json& catalog) {
  Mention out;
  for (const auto& e : catalog) {
    if (!e.is_object() || !e.contains("code") || !e["code"].is_string()) continue;
    std::string found;
    for (const auto& t : terms_of(e)) {
      if (t.size() > found.size() && names_term(s, t)) found = t;
    }
    if (found.empty()) continue;
    std::string name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : e["code"].get<std::string>();
    if (found.size() > out.term.size()) {
      out.event = &e;
      out.term = found;
      out.tied = {name};
    } else if (found.size() == out.term.size() && out.event && (*out.event)["code"] != e["code"]) {
      out.tied.push_back(name);
    }
  }
  if (out.tied.size() > 1) out.event = nullptr;
  return out;
}

// A later clause goes on telling the same event when it names it again, or names a word of one of its
// terms: 收到开庭传票，定于3月20日开庭 is one summons.
bool continues(const Mention& current, const Mention& next) {
  if (!current.event || !next.event) return false;
  if ((*current.event)["code"] == (*next.event)["code"]) return true;
  for (const auto& t : terms_of(*current.event)) {
    if (t.find(next.term) != std::string::npos) return true;
  }
  return false;
}

struct Passage {
  size_t begin, end;  // bytes of the sentence
  Mention mention;
};

// The sentence cut into the passages of the events it tells, at its commas: a clause naming another event
// starts a passage; a clause naming none belongs to the passage before it (the first one, when it leads).
std::vector<Passage> passages_of(std::string_view sentence, const json& catalog) {
  std::vector<Passage> out;
  std::optional<size_t> lead;
  size_t begin = 0;
  for (size_t i = 0; i <= sentence.size(); ++i) {
    size_t comma = i == sentence.size() ? 0 : starts(sentence, i, "，") ? std::string_view("，").size()
                                                 : starts(sentence, i, ",") ? 1 : 0;
    if (i < sentence.size() && comma == 0) continue;
    Mention m = mention_in(sentence.substr(begin, i - begin), catalog);
    if (m.any() && (out.empty() || !continues(out.back().mention, m))) {
      out.push_back({out.empty() && lead ? *lead : begin, i, std::move(m)});
    } else if (!out.empty()) {
      out.back().end = i;
    } else if (!lead) {
      lead = begin;
    }
    begin = i + comma;
    if (comma) i += comma - 1;
  }
  return out;
}

const json& properties_of(const json& event) {
  static const json kNone = json::object();
  // The catalogue comes from the client: anything but an object schema gives no payload fields.
  const json& schema = member(event, "payloadSchema");
  const json& props = member(schema, "properties");
  return props.is_object() ? props : kNone;
}

json candidate_of(const Passage& p, const std::string& quote, const std::vector<std::string>& dates,
                  std::string_view today) {
  const json* event = p.mention.event;
  json candidate = {{"eventCode", event ? (*event)["code"] : json(nullptr)},
                    {"occurredAt", dates.empty() ? json(nullptr) : json(dates[0])},
                    {"payload", json::object()},
                    {"evidence", json::array({{{"quote", quote}}})},
                    {"issues", json::array()}};
  if (event) {
    const json& props = properties_of(*event);
    size_t next_date = 1;
    for (const auto& [key, prop] : props.items()) {
      if (prop.is_object() && prop.contains("format") && prop["format"] == "date" && next_date < dates.size()) {
        candidate["payload"][key] = dates[next_date++];
      }
    }
    if (props.contains("court")) {
      if (auto court = court_in(quote)) candidate["payload"]["court"] = *court;
    }
    if (props.contains("docketNo")) {
      if (auto number = case_number_in(quote)) candidate["payload"]["docketNo"] = *number;
    }
    fill_facts(candidate["payload"], props, quote);
  }
  if (p.mention.tied.size() > 1) {
    std::string names;
    for (const auto& n : p.mention.tied) names += (names.empty() ? "" : "、") + n;
    candidate["issues"].push_back("这句话同时像是几种事件（" + names + "），请选定一种");
  }
  if (dates.empty()) candidate["issues"].push_back("原文没有写明日期，请补上发生日期");
  if (event) {
    for (std::string& issue : fact_issues(candidate, member(*event, "payloadSchema"), quote, today)) {
      candidate["issues"].push_back(std::move(issue));
    }
  }
  return candidate;
}
}  // namespace

json extract_events(std::string_view text, const json& catalog, std::string_view today) {
  json candidates = json::array();
  json review = json::array();
  std::optional<int> year;
  for (const std::string& sentence : sentences_of(text)) {
    std::vector<Passage> passages = passages_of(sentence, catalog);
    if (passages.empty()) dates_in(sentence, today, year);  // its years still date what follows
    for (const Passage& p : passages) {
      std::string quote = trim(std::string_view(sentence).substr(p.begin, p.end - p.begin));
      json candidate = candidate_of(p, quote, dates_in(quote, today, year), today);
      (candidate["issues"].empty() ? candidates : review).push_back(std::move(candidate));
    }
  }
  return {{"candidates", candidates}, {"reviewCandidates", review}};
}

}  // namespace vemo::cloud::ai
