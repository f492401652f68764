#pragma once
// Who owes whom in a narrative, read from the common phrasings: 借给, 出借给, 向…借, 欠, 拖欠 for a debt,
// 雇佣, 聘用, 入职 for an employment. The side that claims (the lender, the creditor, the employee) is the
// one that would sue.

#include <optional>
#include <string>

namespace vemo::cloud::main {

struct DebtPair {
  std::wstring claimant;  // lender, creditor or employee
  std::wstring obligor;   // borrower, debtor or employer
  bool loan = false;      // the phrasing names a loan, so the claimant paid the money out
};

// The first pair the text names; a self word (我, 我方) stands as it is, for the caller to read as its own
// side. None when a side's name cannot be read plainly.
std::optional<DebtPair> find_debt_pair(const std::wstring& text);

}  // namespace vemo::cloud::main
