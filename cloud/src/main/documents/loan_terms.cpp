#include "main/documents/loan_terms.h"

#include <regex>
#include <vector>

#include "core/util.h"
#include "main/intake/party_name.h"
#include "main/intake/wide_text.h"
#include "main/calculators/money.h"

namespace vemo::cloud::main::documents {

namespace {
const std::wstring kDate = L"\\d{4}\\s*年\\s*\\d{1,2}\\s*月\\s*\\d{1,2}\\s*日|\\d{4}[-./]\\d{1,2}[-./]\\d{1,2}";

// Words that stand for a side, not a name.
const std::vector<std::wstring> kRoleWords = {L"原告", L"被告", L"申请人", L"被申请人", L"出借人", L"借款人",
                                              L"对方", L"委托人", L"当事人", L"双方"};

std::vector<std::wstring> clauses_of(const std::wstring& text) {
  std::vector<std::wstring> out(1);
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= L'0' && text[i] <= L'9'; };
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    bool grouping = (c == L',' || c == L'，') && i > 0 && digit(i - 1) && digit(i + 1);  // 150,000元
    if (!grouping && std::wstring_view(L"，。；;,\n！？").find(c) != std::wstring_view::npos) {
      if (!out.back().empty()) out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

bool has_any(const std::wstring& text, std::initializer_list<const wchar_t*> words) {
  for (const wchar_t* w : words) {
    if (text.find(w) != std::wstring::npos) return true;
  }
  return false;
}

// The first valid date of the text as YYYY-MM-DD, or "".
std::string date_in(const std::wstring& text) {
  static const std::wregex kDigits(L"(\\d{4})\\s*[年\\-./]\\s*(\\d{1,2})\\s*[月\\-./]\\s*(\\d{1,2})");
  for (auto it = std::wsregex_iterator(text.begin(), text.end(), kDigits); it != std::wsregex_iterator(); ++it) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]));
    if (is_iso_date(buf)) return buf;
  }
  return "";
}

// "20万元", "200,000元", "人民币12.5万元" in fen; the first amount of the text.
std::optional<int64_t> amount_in(const std::wstring& text) {
  static const std::wregex kAmount(L"(\\d{1,3}(?:[,，]\\d{3})+|\\d+)(?:\\.(\\d{1,4}))?\\s*(万元|万|元)");
  std::wsmatch m;
  if (!std::regex_search(text, m, kAmount)) return std::nullopt;
  std::string whole;
  for (wchar_t c : m[1].str()) {
    if (c >= L'0' && c <= L'9') whole += static_cast<char>(c);
  }
  if (whole.size() > 12) return std::nullopt;
  std::string fraction = narrow(m[2].str());
  bool wan = m[3].str().front() == L'万';
  int digits = wan ? 6 : 2;  // fen in a 万 is 10^6
  if (static_cast<int>(fraction.size()) > digits) return std::nullopt;
  fraction.resize(digits, '0');
  return std::stoll(whole) * (wan ? 1000000 : 100) + std::stoll(fraction);
}

// "年利率12%", "年息为10.8%", "月利率1%" (twelve times that a year) in rate units.
std::optional<int64_t> annual_rate_in(const std::wstring& text) {
  static const std::wregex kRate(L"(年利率|年化利率|年息|年化|月利率|月息)\\s*(?:为|是|按)?\\s*(\\d{1,3})(?:\\.(\\d{1,4}))?\\s*[%％]");
  std::wsmatch m;
  if (!std::regex_search(text, m, kRate)) return std::nullopt;
  std::string fraction = narrow(m[3].str());
  fraction.resize(4, '0');
  int64_t rate = std::stoll(narrow(m[2].str())) * kRateUnit + std::stoll(fraction) * (kRateUnit / 10000);
  return m[1].str().front() == L'月' ? rate * 12 : rate;
}

bool is_role_word(const std::wstring& name) {
  for (const std::wstring& w : kRoleWords) {
    if (name == w) return true;
  }
  return is_self_word(name);
}

// A name as a capture: an organisation by its suffix, or a person of two to four Chinese characters followed
// by what follows a name in a loan sentence. It starts a text, follows a non-Chinese character or a side word.
std::wstring name_capture(bool first) {
  std::wstring han = std::wstring(L"[") + kHan + L"]";
  std::wstring organisation = std::wstring(L"[") + kHan + L"A-Za-z0-9（）()]{1,30}?(?:有限责任公司|股份有限公司|有限公司|公司|集团|银行|厂|合作社)";
  std::wstring person = han + L"{2,4}?(?=于|在|向|从|借|出借|尚|仍|欠|拖欠|处|人民币|\\d|[，。；,、\\s]|$)";
  std::wstring before = first ? L"(?:^|[^" + std::wstring(kHan) + L"]|委托人|当事人|出借人|借款人|债权人|债务人)" : L"";
  return before + L"(" + organisation + L"|" + person + L")";
}

void read_sides(const std::wstring& text, LoanTerms& terms) {
  const std::wstring lead = name_capture(true), other = name_capture(false);
  const std::wstring gap = L"(?:于|在)?(?:" + kDate + L")?\\s*";
  static const std::wregex kLentTo(lead + gap + L"(?:借给|出借给|借款给)" + other);
  static const std::wregex kLentVia(lead + gap + L"向" + other + L"(?:出借|提供借款)");
  static const std::wregex kBorrowed(lead + gap + L"(?:向|从)" + other + L"(?:处)?(?:借款|借钱|借了|借)");
  static const std::wregex kOwes(lead + L"(?:尚|仍)?(?:欠|拖欠)" + other);
  std::wsmatch m;
  std::wstring lender, borrower;
  if (std::regex_search(text, m, kLentTo) || std::regex_search(text, m, kLentVia)) {
    lender = m[1];
    borrower = m[2];
  } else if (std::regex_search(text, m, kBorrowed) || std::regex_search(text, m, kOwes)) {
    borrower = m[1];
    lender = m[2];
  }
  if (!lender.empty() && !is_role_word(lender)) terms.lender = narrow(lender);
  if (!borrower.empty() && !is_role_word(borrower)) terms.borrower = narrow(borrower);
}
}  // namespace

LoanTerms read_loan_terms(std::string_view utf8) {
  std::wstring text = widen(utf8);
  LoanTerms terms;
  read_sides(text, terms);
  std::string carried;  // the date of a clause that says nothing else ("2021-08-01，张三借给…")
  for (const std::wstring& clause : clauses_of(text)) {
    std::string date = date_in(clause);
    if (date.empty()) date = carried;
    carried.clear();
    bool due = has_any(clause, {L"到期", L"期满", L"还款期限", L"还款日", L"借款期限至", L"前归还", L"前还清", L"前偿还"});
    if (due) {
      if (terms.due_date.empty()) terms.due_date = date;
    } else if (has_any(clause, {L"借给", L"出借", L"借款", L"借到", L"借了", L"借钱", L"提供借款"})) {
      if (terms.loan_date.empty()) terms.loan_date = date;
      if (!terms.principal_fen) terms.principal_fen = amount_in(clause);
    } else {
      carried = date_in(clause);
    }
    if (!terms.annual_rate) terms.annual_rate = annual_rate_in(clause);
    if (has_any(clause, {L"未还", L"未归还", L"未偿还", L"拒不归还", L"拒不偿还", L"没有还", L"没还", L"未清偿"})) {
      terms.unpaid = true;
    }
  }
  return terms;
}

void fill_gaps(LoanTerms& into, const LoanTerms& more) {
  if (into.lender.empty()) into.lender = more.lender;
  if (into.borrower.empty()) into.borrower = more.borrower;
  if (!into.principal_fen) into.principal_fen = more.principal_fen;
  if (!into.annual_rate) into.annual_rate = more.annual_rate;
  if (into.loan_date.empty()) into.loan_date = more.loan_date;
  if (into.due_date.empty()) into.due_date = more.due_date;
  into.unpaid = into.unpaid || more.unpaid;
}

}  // namespace vemo::cloud::main::documents
