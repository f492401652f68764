#include "main/intake/case_text.h"

#include "main/intake/case_clues.h"
#include "main/intake/case_parties.h"
#include "main/intake/wide_text.h"

namespace vemo::cloud::main {

namespace {
std::optional<std::string> narrowed(const std::optional<std::wstring>& text) {
  if (!text) return std::nullopt;
  return narrow(*text);
}

void replace_all(std::wstring& text, const std::wstring& part, const std::wstring& with) {
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + with.size())) {
    text.replace(at, part.size(), with);
  }
}

// Trimmed, with every run of whitespace as one space: the rules read a run like one blank, and the pattern
// matcher recurses once per character a repetition takes, so a long run must not reach it.
std::wstring trimmed(std::string_view text) {
  auto blank = [](wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == L'\u3000' || c == L'\u00a0'; };
  std::wstring out;
  for (wchar_t c : widen(text)) {
    if (!blank(c)) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != L' ') {
      out.push_back(L' ');
    }
  }
  if (!out.empty() && out.back() == L' ') out.pop_back();
  return out;
}

json or_null(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
}  // namespace

CaseTextFacts parse_case_text(std::string_view text, std::string_view today) {
  CaseTextFacts f;
  const std::wstring whole = trimmed(text);
  if (whole.empty()) return f;
  auto number = find_case_number(whole);
  auto court = find_court(whole);
  auto cause = find_cause(whole);
  if (number) f.case_no = narrow(number->case_no);
  f.court = narrowed(court);
  if (cause) {
    f.cause = narrow(cause->name);
    f.cause_code = cause->code;
    f.case_type = cause->case_type;
  } else if (number && number->case_no.find(L'刑') != std::wstring::npos) {
    f.case_type = "criminal";
  }

  std::wstring parties = whole;
  if (number) parties.replace(number->index, number->text.size(), L"，");
  if (cause) replace_all(parties, cause->name, L"，");
  if (court) replace_all(parties, *court, L"，");

  std::string own_role = find_own_role(parties);
  auto client = find_client_name(parties);
  std::optional<std::pair<std::wstring, std::wstring>> pair;
  if (f.case_type == "criminal") {
    auto suspect = find_suspect(parties);
    f.defendant = narrowed(suspect ? suspect : client);
    f.role = own_role.empty() ? "defendant" : own_role;
  } else {
    CaseSides sides = find_case_sides(parties, own_role, client);
    f.plaintiff = narrowed(sides.plaintiff);
    f.defendant = narrowed(sides.defendant);
    if (!sides.role.empty()) f.role = sides.role;
    pair = sides.pair;
  }
  f.title = case_title(f, pair, today);
  return f;
}

std::optional<std::string> case_title(const CaseTextFacts& f,
                                      const std::optional<std::pair<std::wstring, std::wstring>>& pair,
                                      std::string_view today) {
  auto with_cause = [&](std::string text) { return f.cause ? text + " · " + *f.cause : text; };
  const std::string role = f.role.value_or("");
  if (f.case_type == "criminal" && f.defendant) return with_cause(*f.defendant);
  if (role == "defendant" && f.defendant) return with_cause(*f.defendant + "被诉");
  if (role == "defendant" && f.plaintiff) return with_cause(*f.plaintiff + "诉我方");
  if (f.plaintiff && f.defendant) return with_cause(*f.plaintiff + "诉" + *f.defendant);
  if (role == "plaintiff" && f.defendant) return with_cause("诉" + *f.defendant);
  if (pair) return with_cause(narrow(pair->first) + "与" + narrow(pair->second));
  if (f.cause && today.size() == 10) {
    int month = std::stoi(std::string(today.substr(5, 2)));
    int day = std::stoi(std::string(today.substr(8, 2)));
    return *f.cause + " · " + std::to_string(month) + "月" + std::to_string(day) + "日";
  }
  return f.case_no;
}

json case_meta_json(const CaseTextFacts& f) {
  std::optional<std::string> ours, theirs;
  if (f.role == "plaintiff") ours = f.plaintiff, theirs = f.defendant;
  if (f.role == "defendant") ours = f.defendant, theirs = f.plaintiff;
  return {{"plaintiff", or_null(f.plaintiff)},        {"defendant", or_null(f.defendant)},
          {"ourParty", or_null(ours)},                 {"counterparty", or_null(theirs)},
          {"suggestedRole", or_null(f.role)},          {"suggestedCaseType", or_null(f.case_type)},
          {"causeName", or_null(f.cause)},             {"causeCode", or_null(f.cause_code)},
          {"court", or_null(f.court)},                 {"caseNo", or_null(f.case_no)},
          {"suggestedTitle", or_null(f.title)}};
}

}  // namespace vemo::cloud::main
