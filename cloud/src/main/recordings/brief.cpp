#include "main/recordings/brief.h"

#include <algorithm>
#include <initializer_list>
#include <regex>
#include <vector>

#include "core/util.h"
#include "main/intake/case_text.h"
#include "main/intake/party_name.h"
#include "main/intake/wide_text.h"
#include "main/recordings/transcript.h"

namespace vemo::cloud::main::recordings {

namespace {
struct Said {
  int64_t segment;
  int64_t sentence;
  std::string role;
  std::string text;
};

std::vector<Said> sentences_of(const json& transcript) {
  std::vector<Said> out;
  for (const json& segment : transcript) {
    for (const json& sentence : member(segment, "sentences")) {
      out.push_back({segment.value("segmentIndex", int64_t{0}), sentence.value("index", int64_t{0}),
                     role_of(segment, sentence), sentence.value("text", "")});
    }
  }
  return out;
}

bool has(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (text.find(w) != std::string::npos) return true;
  }
  return false;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

json or_null(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

// Clauses of a sentence, cut at Chinese commas and stops.
std::vector<std::string> clauses_of(const std::string& sentence) {
  std::vector<std::string> out;
  std::wstring wide = widen(sentence), piece;
  for (wchar_t c : wide) {
    if (std::wstring_view(L"，,。；;！!？?").find(c) != std::wstring_view::npos) {
      if (!trim(narrow(piece)).empty()) out.push_back(trim(narrow(piece)));
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!trim(narrow(piece)).empty()) out.push_back(trim(narrow(piece)));
  return out;
}

// A name said right after one of the words: a party by the intake's name pattern, else the run of Chinese
// characters there (a name followed by an amount, "借给李明20万元", ends at the digits).
std::vector<std::wstring> names_after(const std::wstring& text, const wchar_t* words) {
  static const std::wregex kPattern(L"^(" + party_name_pattern() + L")");
  static const std::wregex kRun(std::wstring(L"^[") + kHan + L"]{2,4}(?![" + kHan + L"])");
  std::vector<std::wstring> out;
  std::wregex anchor(words);
  for (auto it = std::wsregex_iterator(text.begin(), text.end(), anchor); it != std::wsregex_iterator(); ++it) {
    std::wstring rest = text.substr(static_cast<size_t>(it->position() + it->length()));
    std::wsmatch m;
    std::optional<std::wstring> name;
    if (std::regex_search(rest, m, kPattern)) name = m[1].str();
    else if (std::regex_search(rest, m, kRun)) name = m[0].str();
    if (name) {
      if (auto party = party_or_none(*name)) out.push_back(*party);
    }
  }
  return out;
}

struct Parties {
  std::optional<std::wstring> client;
  std::vector<std::wstring> opposing;
};

// Who the speakers name: the client by "我叫/我是", the other side by "对方是/被告是/借给…". The lawyer's own
// introductions are not the client's.
Parties parties_said(const std::vector<Said>& said) {
  Parties out;
  for (const Said& s : said) {
    if (s.role == "lawyer") continue;
    std::wstring text = widen(s.text);
    for (const auto& name : names_after(text, L"我叫|我是|本人叫|委托人是")) {
      if (!out.client) out.client = name;
    }
    for (const auto& name : names_after(text, L"对方是|对方叫|被告是|借给|借钱给|欠我钱的是|欠款人是")) {
      if (name != out.client && std::find(out.opposing.begin(), out.opposing.end(), name) == out.opposing.end()) {
        out.opposing.push_back(name);
      }
    }
  }
  return out;
}

json party(const std::wstring& name, const char* side) {
  return {{"side", side},
          {"name", narrow(name)},
          {"entityType", is_organisation_name(name) ? "organization" : "natural"},
          {"details", json::object()}};
}

json evidence_of(const std::vector<Said>& said, const std::vector<std::string>& words) {
  json out = json::array();
  for (const auto& word : words) {
    if (word.empty()) continue;
    for (const Said& s : said) {
      if (s.text.find(word) == std::string::npos) continue;
      json ref = {{"segmentIndex", s.segment}, {"sentenceIndex", s.sentence}, {"quote", s.text}};
      if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
      break;
    }
  }
  return out;
}

json summary_of(const std::vector<Said>& said, const json& follow_ups) {
  std::vector<std::string> purpose, facts, demands, opinion;
  auto is_follow_up = [&](const std::string& text) {
    for (const json& f : follow_ups) {
      if (f.at("title") == text) return true;
    }
    return false;
  };
  for (const Said& s : said) {
    if (s.role == "lawyer") {
      bool question = has(s.text, {"？", "?", "吗"});
      if (!question && !has(s.text, {"请"}) && !is_follow_up(s.text)) opinion.push_back(s.text);
      continue;
    }
    bool wish = false;
    for (const std::string& clause : clauses_of(s.text)) {
      if (has(clause, {"要求", "请求", "诉求"})) {
        demands.push_back(clause);
        wish = true;
      } else if (has(clause, {"想", "希望", "打算"})) {
        purpose.push_back(clause);
        wish = true;
      }
    }
    // The story is what the client tells with a time or an amount in it.
    static const std::regex kDigit("[0-9]");
    if (!wish && (has(s.text, {"年", "月", "日", "元"}) || std::regex_search(s.text, kDigit))) facts.push_back(s.text);
  }
  return {{"purpose", or_null(joined(purpose, "；"))},
          {"facts", or_null(joined(facts, ""))},
          {"demands", or_null(joined(demands, "；"))},
          {"lawyerOpinion", or_null(joined(opinion, ""))}};
}

json follow_ups_of(const std::vector<Said>& said) {
  static const std::wregex kDue(
      L"(?:下周[一二三四五六日天末]?|下个?月[初中底]?|本周[一二三四五六日天末]?|这周[一二三四五六日天末]?|月底|"
      L"[0-9]{1,2}月[0-9]{1,2}[日号]|明天|后天)(?:之前|以前|前)?|截止[^，。；]{0,10}");
  json out = json::array();
  for (const Said& s : said) {
    if (!has(s.text, {"下周", "之前", "截止"})) continue;
    std::wstring text = widen(s.text);
    std::wsmatch m;
    std::string hint = std::regex_search(text, m, kDue) ? narrow(m[0].str()) : "";
    out.push_back({{"title", s.text}, {"dueHint", or_null(hint)}});
  }
  return out;
}
}  // namespace

json brief_of(const json& transcript, std::string_view today) {
  std::vector<Said> said = sentences_of(transcript);
  std::vector<std::string> lines;
  for (const Said& s : said) lines.push_back(s.text);
  CaseTextFacts facts = parse_case_text(joined(lines, "\n"), today);
  Parties named = parties_said(said);

  // Sides by the own role: the client is ours, whom the client names is the other side; what the case-meta
  // rules found stands where the speakers named nobody.
  const std::string role = facts.role.value_or("");
  std::optional<std::wstring> ours = named.client, theirs;
  if (!named.opposing.empty()) theirs = named.opposing.front();
  std::optional<std::string> meta_ours = role == "defendant" ? facts.defendant : facts.plaintiff;
  std::optional<std::string> meta_theirs = role == "defendant" ? facts.plaintiff : facts.defendant;
  if (!ours && meta_ours) ours = widen(*meta_ours);
  if (!theirs && meta_theirs) theirs = widen(*meta_theirs);

  json parties = json::array();
  if (ours) parties.push_back(party(*ours, "ours"));
  for (const auto& name : named.opposing) parties.push_back(party(name, "opposing"));
  if (named.opposing.empty() && theirs) parties.push_back(party(*theirs, "opposing"));

  // The title by the case-meta rules, with the parties as the speakers named them.
  CaseTextFacts titled;
  titled.case_type = facts.case_type;
  titled.cause = facts.cause;
  titled.case_no = facts.case_no;
  titled.role = facts.role;
  if (!role.empty()) {
    const auto& plaintiff = role == "defendant" ? theirs : ours;
    const auto& defendant = role == "defendant" ? ours : theirs;
    if (plaintiff) titled.plaintiff.emplace(narrow(*plaintiff));
    if (defendant) titled.defendant.emplace(narrow(*defendant));
  }
  std::optional<std::pair<std::wstring, std::wstring>> pair;
  if (role.empty() && ours && theirs) pair = std::make_pair(*ours, *theirs);
  std::optional<std::string> title = case_title(titled, pair, today);

  json follow_ups = follow_ups_of(said);
  json issues = json::array();
  if (!facts.case_type) issues.push_back("没有识别出案件类型");
  if (role.empty()) issues.push_back("没有识别出我方地位");
  if (parties.empty()) issues.push_back("没有识别出当事人");
  if (!title) issues.push_back("没有识别出案件标题");

  std::vector<std::string> sources = {facts.cause.value_or("")};
  if (ours) sources.push_back(narrow(*ours));
  if (theirs) sources.push_back(narrow(*theirs));
  auto opt = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  json matter = {{"title", opt(title)},          {"caseType", opt(facts.case_type)}, {"role", opt(facts.role)},
                 {"court", opt(facts.court)},    {"caseNo", opt(facts.case_no)},     {"causeCode", opt(facts.cause_code)},
                 {"causeName", opt(facts.cause)}, {"evidence", evidence_of(said, sources)}};
  if (matter["causeCode"] == "") matter["causeCode"] = nullptr;
  return {{"matter", matter},
          {"parties", parties},
          {"followUps", follow_ups},
          {"summary", summary_of(said, follow_ups)},
          {"issues", issues}};
}

}  // namespace vemo::cloud::main::recordings
