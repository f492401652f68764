#include "main/materials/material_analysis.h"

#include <glib.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "core/util.h"
#include "lib/text/lines.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::main {

const std::array<const char*, 28> kMaterialCategories = {
    "借条",   "欠条",     "借款合同", "合同",   "转账凭证", "银行流水", "收据发票", "聊天记录", "录音整理", "判决书",
    "裁定书", "调解书",   "仲裁裁决", "起诉状", "答辩状",   "律师函",   "身份证",   "营业执照", "户口本",   "结婚证",
    "房产证", "车辆登记", "劳动合同", "工资单", "社保记录", "病历",     "鉴定报告", "其他"};

bool is_material_category(std::string_view text) {
  return std::find(kMaterialCategories.begin(), kMaterialCategories.end(), text) != kMaterialCategories.end();
}

namespace {
constexpr size_t kSummaryChars = 80;
constexpr size_t kCategoryWindowBytes = 900;  // about the first 300 characters: where a document's title stands
constexpr size_t kTitleLines = 3;
constexpr size_t kTitleChars = 40;
constexpr size_t kMaxPerKind = 20;
constexpr size_t kMaxTimeline = 20;
constexpr size_t kMaxClauses = 10;
constexpr size_t kMaxSentenceChars = 160;

// Keywords of each category; where several occur, the one that comes first in the text wins.
const std::pair<const char*, const char*> kCategoryKeywords[] = {
    {"借款合同", "借款合同"}, {"借款协议", "借款合同"}, {"借贷合同", "借款合同"}, {"劳动合同", "劳动合同"},
    {"聘用合同", "劳动合同"}, {"借条", "借条"},         {"借据", "借条"},         {"欠条", "欠条"},
    {"欠款确认", "欠条"},     {"判决书", "判决书"},     {"裁定书", "裁定书"},     {"调解书", "调解书"},
    {"裁决书", "仲裁裁决"},   {"仲裁裁决", "仲裁裁决"}, {"起诉状", "起诉状"},     {"起诉书", "起诉状"},
    {"答辩状", "答辩状"},     {"律师函", "律师函"},     {"转账", "转账凭证"},     {"回单", "转账凭证"},
    {"汇款", "转账凭证"},     {"流水", "银行流水"},     {"交易明细", "银行流水"}, {"对账单", "银行流水"},
    {"收据", "收据发票"},     {"发票", "收据发票"},     {"聊天记录", "聊天记录"}, {"微信", "聊天记录"},
    {"聊天", "聊天记录"},     {"录音", "录音整理"},     {"身份证", "身份证"},     {"居民身份", "身份证"},
    {"营业执照", "营业执照"}, {"户口", "户口本"},       {"结婚证", "结婚证"},     {"房产证", "房产证"},
    {"不动产权", "房产证"},   {"机动车登记", "车辆登记"}, {"车辆登记", "车辆登记"}, {"行驶证", "车辆登记"},
    {"工资", "工资单"},       {"薪资", "工资单"},       {"薪酬", "工资单"},       {"社保", "社保记录"},
    {"社会保险", "社保记录"}, {"病历", "病历"},         {"诊断", "病历"},         {"门诊", "病历"},
    {"鉴定", "鉴定报告"},     {"合同", "合同"},         {"协议", "合同"},
};

// Kinds of document outside the categories. A name or title that states one of them files the material
// under 其他, whatever its body mentions: an evidence list that names 借条 is still an evidence list.
const char* const kOtherKinds[] = {"证据清单", "证据目录", "材料清单", "清单", "目录", "申请书",
                                   "委托书",   "代理词",   "情况说明", "说明", "笔录", "通知书"};

// Where the keyword first stands other than in a cause's name ("借款合同纠纷" names the dispute).
size_t kind_at(std::string_view text, std::string_view keyword) {
  static constexpr std::string_view kDispute = "纠纷";
  for (size_t at = text.find(keyword); at != std::string_view::npos; at = text.find(keyword, at + 1)) {
    if (text.substr(at + keyword.size(), kDispute.size()) != kDispute) return at;
  }
  return std::string_view::npos;
}

// The category of the earliest keyword; with `other_kinds`, a kind outside the categories competes as 其他.
std::optional<std::string> category_in(std::string_view text, bool other_kinds) {
  size_t best_at = std::string_view::npos;
  size_t best_len = 0;
  const char* best = nullptr;
  auto consider = [&](std::string_view keyword, const char* category) {
    size_t at = kind_at(text, keyword);
    if (at == std::string_view::npos) return;
    if (at < best_at || (at == best_at && keyword.size() > best_len)) {
      best_at = at;
      best_len = keyword.size();
      best = category;
    }
  };
  for (const auto& [keyword, category] : kCategoryKeywords) consider(keyword, category);
  if (other_kinds) {
    for (const char* kind : kOtherKinds) consider(kind, "其他");
  }
  if (!best) return std::nullopt;
  return best;
}

bool is_cjk(char32_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF); }

bool is_blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u3000' || c == U'\f'; }

// One line: runs of blanks become one space, and none is kept beside a Chinese character.
std::string flattened(std::string_view text) {
  std::string out;
  char32_t last = 0;
  bool pending = false;
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8_at(text, i);
    if (!c) {
      ++i;
      continue;
    }
    if (is_blank(c->code_point)) {
      pending = !out.empty();
    } else {
      if (pending && !is_cjk(last) && !is_cjk(c->code_point)) out += ' ';
      pending = false;
      out.append(text.substr(i, c->length));
      last = c->code_point;
    }
    i += c->length;
  }
  return out;
}

// The first `count` characters, with "…" in place of the last one when the text is longer.
std::string shortened(std::string_view text, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8_at(text, i);
    size_t len = c ? c->length : 1;
    if (++chars == count && i + len < text.size()) return std::string(text.substr(0, i)) + "…";
    i += len;
  }
  return std::string(text);
}

bool ends_sentence(char32_t c) {
  return c == U'。' || c == U'！' || c == U'？' || c == U'；' || c == U'!' || c == U'?' || c == U';' || c == U'\n';
}

// Sentences of the text, each trimmed and without its blanks; empty ones left out.
std::vector<std::string> sentences_of(std::string_view text, size_t max_count) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size() && out.size() < max_count;) {
    auto c = decode_utf8_at(text, i);
    size_t len = c ? c->length : 1;
    i += len;
    if ((c && ends_sentence(c->code_point)) || i >= text.size()) {
      std::string sentence = flattened(text.substr(start, i - start));
      if (!sentence.empty() && sentence != "\n") out.push_back(trim(sentence));
      start = i;
    }
  }
  return out;
}

// A pattern compiled once; GRegex matching may run on several threads at once.
struct Pattern {
  explicit Pattern(const char* source) : regex(g_regex_new(source, G_REGEX_OPTIMIZE, GRegexMatchFlags(0), nullptr)) {}
  ~Pattern() {
    if (regex) g_regex_unref(regex);
  }
  // Calls `each` with the match and its groups (group 0: the whole match) until it answers false.
  void scan(std::string_view text, const std::function<bool(const std::vector<std::string>&, size_t)>& each) const {
    if (!regex) return;
    GMatchInfo* info = nullptr;
    g_regex_match_full(regex, text.data(), static_cast<gssize>(text.size()), 0, GRegexMatchFlags(0), &info, nullptr);
    while (g_match_info_matches(info)) {
      std::vector<std::string> groups;
      for (int g = 0; g < g_match_info_get_match_count(info); ++g) {
        gchar* part = g_match_info_fetch(info, g);
        groups.emplace_back(part ? part : "");
        g_free(part);
      }
      gint start = 0, end = 0;
      g_match_info_fetch_pos(info, 0, &start, &end);
      if (!each(groups, static_cast<size_t>(start))) break;
      if (!g_match_info_next(info, nullptr)) break;
    }
    g_match_info_free(info);
  }
  GRegex* regex;
};

const Pattern& amounts() {
  static const Pattern p(
      "(?:人民币|￥|¥)?(?<![\\d.,，])\\d+(?:[,，]\\d{3})*(?:\\.\\d{1,2})?(?:万|亿)?元"
      "|(?:人民币)?[壹贰叁肆伍陆柒捌玖拾佰仟万亿零]{2,}元[零壹贰叁肆伍陆柒捌玖角分整]*");
  return p;
}

const Pattern& dates() {
  static const Pattern p(
      "(?<!\\d)((?:19|20)\\d{2})(?:\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]|[-./](\\d{1,2})[-./](\\d{1,2})(?!\\d))");
  return p;
}

const Pattern& id_numbers() {
  static const Pattern p(
      "(?<![0-9A-Za-z])[1-9]\\d{5}(?:18|19|20)\\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\\d|3[01])\\d{3}[0-9Xx](?![0-9A-Za-z])");
  return p;
}

const Pattern& case_numbers() {
  static const Pattern p("[（(](?:19|20)\\d{2}[）)][\\p{Han}\\d]{1,20}?\\d+号");
  return p;
}

// Courts and arbitration commissions, their names made of Han characters other than the words that
// usually stand before them ("原告向…").
const Pattern& courts() {
  static const Pattern p(
      "最高人民法院|[^\\P{Han}向在于由至经被的告诉将和与及或对为请本该原向已]{2,20}?"
      "(?:人民法院|铁路运输法院|海事法院|知识产权法院|互联网法院|金融法院|仲裁委员会)");
  return p;
}

const Pattern& parties() {
  static const Pattern p(
      "(被上诉人|上诉人|被申请人|申请执行人|被执行人|申请人|原告|被告|第三人|出借人|借款人|甲方|乙方|担保人|保证人)"
      "(?:（[^）]{0,12}）)?\\s*[:：]\\s*([^\\s，,。；;:：（(、]{2,30})");
  return p;
}

struct Collected {
  std::vector<std::string> items;
  std::set<std::string> seen;
  bool add(const std::string& text) {
    if (!text.empty() && seen.insert(text).second) items.push_back(text);
    return items.size() < kMaxPerKind;
  }
  json to_json() const {
    json out = json::array();
    for (const auto& t : items) out.push_back({{"text", t}});
    return out;
  }
};

std::optional<std::string> iso_date(const std::vector<std::string>& g) {
  const std::string& month = g.size() > 2 && !g[2].empty() ? g[2] : (g.size() > 4 ? g[4] : "");
  const std::string& day = g.size() > 3 && !g[3].empty() ? g[3] : (g.size() > 5 ? g[5] : "");
  if (month.empty() || day.empty()) return std::nullopt;
  std::string iso = g[1] + "-" + (month.size() == 1 ? "0" : "") + month + "-" + (day.size() == 1 ? "0" : "") + day;
  if (!is_iso_date(iso)) return std::nullopt;
  return iso;
}

// The sentence around byte `at` (looking at most a few hundred characters either way), flattened and
// shortened.
std::string sentence_around(std::string_view text, size_t at) {
  constexpr size_t kReach = 1200;
  size_t from = at > kReach ? at - kReach : 0;
  size_t start = from;
  for (size_t i = from; i < at && i < text.size();) {
    auto c = decode_utf8_at(text, i);
    size_t len = c ? c->length : 1;
    if (c && ends_sentence(c->code_point)) start = i + len;
    i += len;
  }
  size_t end = std::min(text.size(), at + kReach);
  for (size_t i = at; i < end;) {
    auto c = decode_utf8_at(text, i);
    size_t len = c ? c->length : 1;
    i += len;
    if (c && ends_sentence(c->code_point)) {
      end = i;
      break;
    }
  }
  return shortened(trim(flattened(text.substr(start, end - start))), kMaxSentenceChars);
}

struct ClauseKind {
  const char* title;
  std::array<const char*, 4> keywords;
};
const ClauseKind kClauseKinds[] = {
    {"违约责任", {"违约金", "违约责任", "违约", nullptr}},
    {"利息", {"利息", "利率", "年化", nullptr}},
    {"争议解决", {"管辖", "仲裁", "争议解决", nullptr}},
    {"担保", {"担保", "保证", "抵押", "质押"}},
    {"解除与终止", {"解除", "终止", nullptr, nullptr}},
    {"期限", {"还款期限", "借款期限", "到期", "期限"}},
};


// The document's own title: its leading short lines (a court's name, "民 事 判 决 书", the case number), up to
// the first line of running text. Recognised text may carry blanks inside a title, so each is flattened.
std::string title_of(std::string_view text) {
  std::string title;
  size_t taken = 0;
  for (std::string_view line : lines_of(utf8_prefix(text, kCategoryWindowBytes))) {
    std::string flat = trim(flattened(line));
    if (flat.empty()) continue;
    if (utf8_char_count(flat) > kTitleChars || ++taken > kTitleLines) break;
    title += flat + " ";
  }
  return title;
}
}  // namespace

std::string category_of(std::string_view filename, std::string_view text) {
  // What the file is called and what the document calls itself outweigh what its body mentions.
  if (auto c = category_in(filename, true)) return *c;
  if (auto c = category_in(title_of(text), true)) return *c;
  if (auto c = category_in(flattened(utf8_prefix(text, kCategoryWindowBytes)), false)) return *c;
  return "其他";
}

std::string summary_of(std::string_view text) {
  std::string out;
  size_t chars = 0;
  for (const std::string& sentence : sentences_of(utf8_prefix(text, 4096), 16)) {
    size_t n = utf8_char_count(sentence);
    if (out.empty() && n > kSummaryChars) return shortened(sentence, kSummaryChars);
    if (chars + n > kSummaryChars) break;
    out += sentence;
    chars += n;
  }
  return out;
}

json key_elements_of(std::string_view text) {
  Collected party, amount, date, identifier, court;
  parties().scan(text, [&](const auto& g, size_t) { return party.add(g[1] + "：" + g[2]); });
  amounts().scan(text, [&](const auto& g, size_t) { return amount.add(g[0]); });
  dates().scan(text, [&](const auto& g, size_t) { return date.add(trim(g[0])); });
  id_numbers().scan(text, [&](const auto& g, size_t) { return identifier.add(g[0]); });
  case_numbers().scan(text, [&](const auto& g, size_t) { return identifier.add(g[0]); });
  courts().scan(text, [&](const auto& g, size_t) { return court.add(g[0]); });
  json out = json::object();
  for (auto& [kind, found] : std::initializer_list<std::pair<const char*, Collected*>>{
           {"parties", &party}, {"amounts", &amount}, {"dates", &date}, {"identifiers", &identifier}, {"courts", &court}}) {
    if (!found->items.empty()) out[kind] = found->to_json();
  }
  return out;
}

json timeline_of(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::set<std::pair<std::string, std::string>> seen;
  dates().scan(text, [&](const auto& g, size_t at) {
    auto date = iso_date(g);
    if (!date) return true;
    std::pair<std::string, std::string> entry{*date, sentence_around(text, at)};
    if (seen.insert(entry).second) entries.push_back(entry);
    return entries.size() < kMaxTimeline;
  });
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  json out = json::array();
  for (const auto& [date, sentence] : entries) out.push_back({{"date", date}, {"text", sentence}});
  return out;
}

json notable_clauses_of(std::string_view text) {
  json out = json::array();
  for (const std::string& sentence : sentences_of(text, 4000)) {
    for (const auto& kind : kClauseKinds) {
      bool found = std::any_of(kind.keywords.begin(), kind.keywords.end(),
                               [&](const char* k) { return k && sentence.find(k) != std::string::npos; });
      if (!found) continue;
      out.push_back({{"title", kind.title}, {"text", shortened(sentence, kMaxSentenceChars)}});
      break;
    }
    if (out.size() >= kMaxClauses) break;
  }
  return out;
}

MaterialAnalysis analyse_material(std::string_view filename, std::string_view text) {
  MaterialAnalysis a;
  a.category = category_of(filename, text);
  a.summary = summary_of(text);
  a.overview = {{"keyElements", key_elements_of(text)},
                {"timeline", timeline_of(text)},
                {"notableClauses", notable_clauses_of(text)}};
  return a;
}

}  // namespace vemo::cloud::main
