#include "main/intake/debt_parties.h"

#include <regex>
#include <string_view>

#include "main/intake/party_name.h"
#include "main/intake/wide_text.h"

namespace vemo::cloud::main {

namespace {
// Which side of the phrase each name stands on.
enum class Order { claimant_first, obligor_first, borrows_from, employer_first, employee_first };

struct Phrase {
  const wchar_t* word;
  Order order;
  bool loan;
};

// Longer words before the shorter ones they hold (拖欠 before 欠, 出借给 before 借给).
const Phrase kPhrases[] = {
    {L"出借给", Order::claimant_first, true}, {L"借款给", Order::claimant_first, true},
    {L"借钱给", Order::claimant_first, true}, {L"借给", Order::claimant_first, true},
    {L"向", Order::borrows_from, true},       {L"拖欠", Order::obligor_first, false},
    {L"欠付", Order::obligor_first, false},   {L"欠", Order::obligor_first, false},
    {L"雇佣", Order::employer_first, false},  {L"雇用", Order::employer_first, false},
    {L"聘用", Order::employer_first, false},  {L"招用", Order::employer_first, false},
    {L"受雇于", Order::employee_first, false}, {L"入职", Order::employee_first, false},
};

constexpr std::wstring_view kClauseBreaks = L"，,。；;！!？?、：:\n ";
// Words a subject's name is followed by before the verb: 张三于…借给, 我通过银行转账出借给.
const wchar_t* const kSubjectTails[] = {L"于", L"在", L"通过", L"以", L"用", L"曾", L"已", L"先后", L"分别",
                                        L"共", L"累计", L"一直", L"多次", L"陆续", L"又", L"再", L"从"};
// Words that end the name after the verb: 借给李四人民币20万元, 入职甲公司任会计.
const wchar_t* const kObjectTails[] = {L"人民币", L"借款", L"欠款", L"款项", L"货款", L"工资", L"报酬", L"加班费",
                                       L"本金", L"利息", L"现金", L"钱", L"共计", L"合计", L"共", L"约", L"于",
                                       L"在", L"用于", L"的", L"并", L"作为", L"担任", L"从事", L"工作", L"任",
                                       L"至今", L"未", L"后", L"时", L"元", L"万", L"一笔"};
// Labels a lawyer puts before a name.
const wchar_t* const kRoleLabels[] = {L"被申请人", L"申请人", L"原告", L"被告", L"出借人", L"借款人", L"债权人",
                                      L"债务人", L"委托人", L"当事人", L"对方"};

bool all_han(std::wstring_view s) {
  for (wchar_t c : s) {
    if (!is_han(c)) return false;
  }
  return true;
}

// A name as a lawyer writes it: a self word, an organisation, or two to four Chinese characters.
std::optional<std::wstring> plain_name(std::wstring name) {
  for (const wchar_t* label : kRoleLabels) {
    if (name.starts_with(label) && name.size() > std::wstring_view(label).size()) {
      name.erase(0, std::wstring_view(label).size());
      break;
    }
  }
  if (is_self_word(name)) return name;
  if (is_organisation_name(name) && name.size() <= 30) return name;
  if (name.size() >= 2 && name.size() <= 4 && all_han(name)) return name;
  return std::nullopt;
}

// The subject before the verb at `at`, within its clause and without its dates and tails.
std::optional<std::wstring> name_before(const std::wstring& text, size_t at) {
  static const std::wregex kDate(L"[0-9]{4}年(?:[0-9]{1,2}月(?:[0-9]{1,2}[日号])?)?|[0-9]{1,2}月(?:[0-9]{1,2}[日号])?");
  size_t start = text.find_last_of(kClauseBreaks, at == 0 ? 0 : at - 1);
  start = start == std::wstring::npos || at == 0 ? 0 : start + 1;
  std::wstring left = std::regex_replace(text.substr(start, at - start), kDate, L"");
  size_t cut = left.size();
  for (const wchar_t* tail : kSubjectTails) {
    size_t p = left.find(tail, 1);
    if (p != std::wstring::npos && p < cut) cut = p;
  }
  return plain_name(left.substr(0, cut));
}

// The object after the verb ending at `from`: the run of Chinese characters up to its first tail word.
std::optional<std::wstring> name_after(const std::wstring& text, size_t from) {
  size_t end = from;
  while (end < text.size() && is_han(text[end])) ++end;
  std::wstring run = text.substr(from, end - from);
  size_t cut = run.size();
  for (const wchar_t* tail : kObjectTails) {
    // A one-character tail may be a surname (钱某, 任某); longer ones are never a name's start.
    size_t p = run.find(tail, std::wstring_view(tail).size() == 1 ? 2 : 0);
    if (p != std::wstring::npos && p < cut) cut = p;
  }
  if (run.starts_with(L"我") && !run.starts_with(L"我们") && !run.starts_with(L"我方")) cut = 1;
  return plain_name(run.substr(0, cut));
}

// 李四向张三借款: the lender stands between 向 and 借, the borrower before 向.
std::optional<DebtPair> borrowed_from(const std::wstring& text, size_t at) {
  size_t from = at + 1;
  size_t borrow = text.find(L'借', from);
  if (borrow == std::wstring::npos || borrow == from || borrow - from > 30) return std::nullopt;
  std::wstring lender = text.substr(from, borrow - from);
  if (lender.find_first_of(kClauseBreaks) != std::wstring::npos) return std::nullopt;
  auto claimant = plain_name(lender);
  auto obligor = name_before(text, at);
  if (!claimant || !obligor) return std::nullopt;
  return DebtPair{*claimant, *obligor, true};
}

std::optional<DebtPair> pair_at(const std::wstring& text, size_t at, const Phrase& phrase) {
  if (phrase.order == Order::borrows_from) return borrowed_from(text, at);
  auto first = name_before(text, at);
  auto second = name_after(text, at + std::wstring_view(phrase.word).size());
  if (!first || !second || *first == *second) return std::nullopt;
  switch (phrase.order) {
    case Order::claimant_first:
    case Order::employee_first:
      return DebtPair{*first, *second, phrase.loan};
    default:
      return DebtPair{*second, *first, phrase.loan};
  }
}
}  // namespace

std::optional<DebtPair> find_debt_pair(const std::wstring& text) {
  for (size_t at = 0; at < text.size(); ++at) {
    for (const Phrase& phrase : kPhrases) {
      if (text.compare(at, std::wstring_view(phrase.word).size(), phrase.word) != 0) continue;
      if (auto pair = pair_at(text, at, phrase)) return pair;
      at += std::wstring_view(phrase.word).size() - 1;  // 拖欠 read, its 欠 is not read again
      break;
    }
  }
  return std::nullopt;
}

}  // namespace vemo::cloud::main
