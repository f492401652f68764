#include "main/documents/redline.h"

#include "lib/text/lines.h"
#include "lib/text/utf8.h"
#include "main/documents/assembler.h"
#include "main/documents/contract_parties.h"
#include "main/documents/sections.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kTitleChars = 80;
constexpr size_t kHeadingChars = 20;

std::string stance_label(const std::string& stance) {
  if (stance == "claimant") return "我方是甲方";
  if (stance == "respondent") return "我方是乙方";
  return "中立审阅";
}

// The text's characters (code points), each as its bytes; invalid bytes stand alone.
std::vector<std::string_view> chars_of(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8_at(text, i);
    size_t len = c ? c->length : 1;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

bool chinese_numeral(std::string_view c) {
  static constexpr std::string_view kNumerals[] = {"一", "二", "三", "四", "五", "六", "七",
                                                   "八", "九", "十", "百", "零", "〇"};
  for (std::string_view n : kNumerals) {
    if (c == n) return true;
  }
  return false;
}

bool ascii_digit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

// A clause starts with 第X条, a Chinese numeral and "、", or a number with "." "．" or "、" (not a decimal).
bool starts_clause(std::string_view line) {
  std::vector<std::string_view> c = chars_of(line);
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

std::string clip(std::string_view text, size_t chars) {
  std::string out;
  for (std::string_view c : chars_of(text)) {
    if (chars-- == 0) break;
    out += c;
  }
  return out;
}

// What stands before the first clause: the title and the party lines.
std::string preamble_of(const std::string& contract) {
  std::string out;
  for (std::string_view line : lines_of(contract)) {
    std::string_view t = trim_white_space(line);
    if (starts_clause(t)) break;
    out.append(t).append("\n");
  }
  return out;
}

json section(const std::string& key, const std::string& title, json content) {
  json s = new_section(key, title, std::move(content));
  s["generatedBy"] = "assembler";
  validate_section(s);
  return s;
}

std::string lean_label(const Flag& f) {
  switch (f.lean) {
    case Lean::against_us: return "对我方不利";
    case Lean::for_us: return "对我方有利";
    case Lean::uneven: return f.burdened.empty() ? "权利义务不对等" : "对" + f.burdened + "不利";
  }
  return "";
}

std::string comment_of(const Flag& f) {
  std::string out = f.rule + "（" + lean_label(f) + "）：" + f.reason;
  if (f.lean == Lean::for_us) return out + "对方可能要求修改，谈判时可作为让步的筹码。";
  if (!f.rewrite.empty()) out += "建议改为：" + f.rewrite;
  return out;
}

// What the review says of one clause: its flags, or which rules found nothing, or that none applied.
std::string review_text(const ClauseReview& review, bool neutral) {
  if (!review.flags.empty()) {
    std::string out;
    for (size_t i = 0; i < review.flags.size(); ++i) {
      if (review.flags.size() > 1) out += (i ? "\n" : "") + std::to_string(i + 1) + ". ";
      out += comment_of(review.flags[i]);
    }
    return out;
  }
  if (review.inspected_by.empty()) return "未命中审查规则，请人工审阅本条。";
  std::string rules;
  for (const std::string& r : review.inspected_by) rules += "「" + r + "」";
  return "已按" + rules + "审查，" + (neutral ? "未见权利义务明显不对等的约定。" : "未见对我方不利的约定。");
}

bool against_us(const ClauseReview& review, bool neutral) {
  for (const Flag& f : review.flags) {
    if (f.lean == Lean::against_us || (neutral && f.lean == Lean::uneven)) return true;
  }
  return false;
}
}  // namespace

std::string first_line(const std::string& text) {
  for (std::string_view line : lines_of(text)) {
    std::string_view t = trim_white_space(line);
    if (!t.empty()) return clip(t, kTitleChars);
  }
  return "";
}

std::vector<Clause> split_clauses(const std::string& contract) {
  std::vector<Clause> out;
  for (std::string_view line : lines_of(contract)) {
    std::string_view t = trim_white_space(line);
    if (t.empty()) continue;
    if (starts_clause(t)) {
      out.push_back({clip(t, kHeadingChars), std::string(t)});
    } else if (!out.empty()) {
      out.back().text.append("\n").append(t);
    }
  }
  return out;
}

json redline_sections(const RedlineRequest& r) {
  std::vector<Clause> clauses = split_clauses(r.text);
  bool strict = r.preset == "strict";
  bool neutral = r.stance != "claimant" && r.stance != "respondent";
  ContractParties parties(preamble_of(r.text), r.text, r.stance);
  PlaybookResult found = run_playbook(clauses, r.text, parties, strict);

  size_t flagged = 0, adverse = 0, unchecked = 0;
  std::string attention;
  json clause_sections = json::array();
  for (size_t i = 0; i < clauses.size(); ++i) {
    const ClauseReview& review = found.clauses[i];
    if (!review.flags.empty()) {
      ++flagged;
      attention += "\n· " + clauses[i].heading + "：";
      for (size_t f = 0; f < review.flags.size(); ++f) {
        attention += (f ? "、" : "") + review.flags[f].rule + "（" + lean_label(review.flags[f]) + "）";
      }
    }
    if (against_us(review, neutral)) ++adverse;
    if (review.inspected_by.empty()) ++unchecked;
    clause_sections.push_back(section("clause-" + std::to_string(i + 1), clauses[i].heading,
                                      {{"kind", "prose"},
                                       {"text", clauses[i].text + "\n【审查意见】" + review_text(review, neutral)}}));
  }
  std::string overview = "合同：" + r.title + "\n立场：" + stance_label(r.stance);
  if (!neutral) overview += "（" + parties.name(*parties.ours()) + "）";
  overview += "\n口径：" + std::string(strict ? "严格" : "常规") + "\n共识别 " + std::to_string(clauses.size()) +
              " 条条款，" + std::to_string(flagged) + " 条需要关注（其中 " + std::to_string(adverse) +
              (neutral ? " 条权利义务不对等" : " 条对我方不利") + "），" + std::to_string(unchecked) +
              " 条未命中审查规则，缺少 " + std::to_string(found.missing.size()) + " 类常见条款。";
  if (!attention.empty()) overview += "\n需要关注：" + attention;
  if (!r.instructions.empty()) overview += "\n补充指令：" + r.instructions;

  json out = json::array();
  out.push_back(section("overview", "审查概要", {{"kind", "prose"}, {"text", overview}}));
  for (const json& s : clause_sections) out.push_back(s);
  json missing = json::array();
  for (const std::string& m : found.missing) missing.push_back(m);
  if (missing.empty()) missing.push_back("未发现缺少的常见条款。");
  out.push_back(section("missing", "缺少条款", {{"kind", "list"}, {"items", missing}}));
  return out;
}

}  // namespace vemo::cloud::main::documents
