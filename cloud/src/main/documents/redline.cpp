#include "main/documents/redline.h"

#include "lib/text/utf8.h"
#include "main/documents/assembler.h"
#include "main/documents/sections.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kTitleChars = 80;
constexpr size_t kHeadingChars = 20;

struct Topic {
  const char* name;
  std::vector<const char*> words;  // any of them present: the contract covers it
  const char* advice;
  bool strict_only;
};

const std::vector<Topic> kTopics = {
    {"违约责任", {"违约"}, "合同未约定违约责任，建议写明违约金或损失赔偿的计算方式。", false},
    {"解除", {"解除", "终止"}, "合同未约定解除条件，建议写明可以解除的情形与通知方式。", false},
    {"争议解决", {"争议", "仲裁", "诉讼", "管辖"}, "合同未约定争议解决方式，建议写明管辖法院或仲裁机构。", false},
    {"付款期限", {"付款", "支付", "租金", "价款"}, "合同未约定付款期限，建议写明每笔款项的金额与支付日期。", false},
    {"保密", {"保密"}, "合同未约定保密义务，建议补充保密范围与期限。", true},
    {"不可抗力", {"不可抗力"}, "合同未约定不可抗力，建议写明免责范围与通知义务。", true},
    {"通知送达", {"送达", "通知地址"}, "合同未约定通知送达地址，建议写明双方的送达地址与方式。", true},
};

// A term that favours one side: `favours` is "甲方", "乙方", or "" when it burdens whoever is bound.
struct Term {
  std::vector<const char*> words;  // all of them in the clause
  const char* favours;
  const char* concern;
  bool strict_only;
};

const std::vector<Term> kTerms = {
    {{"甲方有权", "单方"}, "甲方", "本条赋予甲方单方决定的权利", false},
    {{"乙方有权", "单方"}, "乙方", "本条赋予乙方单方决定的权利", false},
    {{"不承担任何责任"}, "", "本条排除了一方的全部责任", false},
    {{"概不负责"}, "", "本条排除了一方的全部责任", false},
    {{"最终解释权"}, "", "本条把合同的解释权交给一方", true},
    {{"不予退还"}, "", "本条约定款项不予退还", true},
    {{"自动续"}, "", "本条约定期满自动续期", true},
};

std::string ours(const std::string& stance) {
  if (stance == "claimant") return "甲方";
  if (stance == "respondent") return "乙方";
  return "";
}

std::string stance_label(const std::string& stance) {
  if (stance == "claimant") return "我方是甲方";
  if (stance == "respondent") return "我方是乙方";
  return "中立审阅";
}

bool has_all(const std::string& text, const std::vector<const char*>& words) {
  for (const char* w : words) {
    if (text.find(w) == std::string::npos) return false;
  }
  return true;
}

bool has_any(const std::string& text, const std::vector<const char*>& words) {
  for (const char* w : words) {
    if (text.find(w) != std::string::npos) return true;
  }
  return false;
}

// The review comment on a term, from where we stand.
std::string comment_on(const Term& t, const std::string& stance) {
  std::string us = ours(stance);
  if (us.empty()) return std::string(t.concern) + "，权利义务不对等，建议改为双方对等的约定。";
  if (!std::string(t.favours).empty() && us == t.favours) {
    return std::string(t.concern) + "，对我方有利，注意对方可能要求修改。";
  }
  return std::string(t.concern) + "，对我方不利，建议删除或改为双方协商一致。";
}


std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The UTF-8 characters of a text.
std::vector<std::string> chars_of(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

bool chinese_numeral(const std::string& c) {
  static const std::string kNumerals = "一二三四五六七八九十百零〇";
  return c.size() == 3 && kNumerals.find(c) != std::string::npos && kNumerals.find(c) % 3 == 0;
}

bool ascii_digit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

// A clause starts with 第X条, a Chinese numeral and "、", or a number with "." "．" or "、" (not a decimal).
bool starts_clause(const std::string& line) {
  std::vector<std::string> c = chars_of(line);
  size_t i = 0;
  if (!c.empty() && c[0] == "第") {
    for (i = 1; i < c.size() && (chinese_numeral(c[i]) || ascii_digit(c[i])); ++i) {
    }
    return i > 1 && i < c.size() && c[i] == "条";
  }
  for (i = 0; i < c.size() && chinese_numeral(c[i]); ++i) {
  }
  if (i > 0) return i < c.size() && c[i] == "、";
  for (i = 0; i < c.size() && ascii_digit(c[i]); ++i) {
  }
  if (i == 0 || i >= c.size()) return false;
  if (c[i] == "、" || c[i] == "．") return true;
  return c[i] == "." && (i + 1 >= c.size() || !ascii_digit(c[i + 1]));
}

json section(const std::string& key, const std::string& title, json content) {
  json s = new_section(key, title, std::move(content));
  s["generatedBy"] = "assembler";
  validate_section(s);
  return s;
}
std::string clip(const std::string& text, size_t chars) {
  std::vector<std::string> c = chars_of(text);
  std::string out;
  for (size_t i = 0; i < c.size() && i < chars; ++i) out += c[i];
  return out;
}
}  // namespace

std::string first_line(const std::string& text) {
  for (const std::string& line : lines_of(text)) {
    std::string t = trim(line);
    if (!t.empty()) return clip(t, kTitleChars);
  }
  return "";
}

std::vector<Clause> split_clauses(const std::string& contract) {
  std::vector<Clause> out;
  for (const std::string& line : lines_of(contract)) {
    std::string t = trim(line);
    if (t.empty()) continue;
    if (starts_clause(t)) {
      out.push_back({clip(t, kHeadingChars), t});
    } else if (!out.empty()) {
      out.back().text += "\n" + t;
    }
  }
  return out;
}

json redline_sections(const RedlineRequest& r) {
  std::vector<Clause> clauses = split_clauses(r.text);
  bool strict = r.preset == "strict";
  json missing = json::array();
  for (const Topic& topic : kTopics) {
    if (topic.strict_only && !strict) continue;
    if (!has_any(r.text, topic.words)) missing.push_back(std::string(topic.name) + "：" + topic.advice);
  }
  json out = json::array();
  size_t flagged = 0;
  json clause_sections = json::array();
  for (size_t i = 0; i < clauses.size(); ++i) {
    std::string comments;
    for (const Term& t : kTerms) {
      if (t.strict_only && !strict) continue;
      if (has_all(clauses[i].text, t.words)) comments += (comments.empty() ? "" : "\n") + comment_on(t, r.stance);
    }
    if (comments.empty()) {
      comments = "未发现明显不利的约定。";
    } else {
      ++flagged;
    }
    clause_sections.push_back(section("clause-" + std::to_string(i + 1), clauses[i].heading,
                                      {{"kind", "prose"}, {"text", clauses[i].text + "\n【审查意见】" + comments}}));
  }
  std::string overview = "合同：" + r.title + "\n立场：" + stance_label(r.stance) + "\n口径：" + (strict ? "严格" : "常规") +
                         "\n共识别 " + std::to_string(clauses.size()) + " 条条款，" + std::to_string(flagged) +
                         " 条需要关注，缺少 " + std::to_string(missing.size()) + " 类常见条款。";
  if (!r.instructions.empty()) overview += "\n补充指令：" + r.instructions;
  out.push_back(section("overview", "审查概要", {{"kind", "prose"}, {"text", overview}}));
  for (const json& s : clause_sections) out.push_back(s);
  if (missing.empty()) missing.push_back("未发现缺少的常见条款。");
  out.push_back(section("missing", "缺少条款", {{"kind", "list"}, {"items", missing}}));
  return out;
}

}  // namespace vemo::cloud::main::documents
