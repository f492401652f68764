#include "main/intake/case_parties.h"

#include <regex>
#include <vector>

#include "main/intake/debt_parties.h"
#include "main/intake/party_name.h"
#include "main/intake/wide_text.h"

namespace vemo::cloud::main {

namespace {
std::optional<std::wstring> group_of(const std::optional<std::wsmatch>& m, int group) {
  if (!m) return std::nullopt;
  return party_or_none((*m)[group].str());
}

std::optional<std::wsmatch> search(const std::wregex& pattern, const std::wstring& text) {
  std::wsmatch m;
  if (!std::regex_search(text, m, pattern)) return std::nullopt;
  return m;
}

// Patterns are built on first use: they depend on pieces of other files' static data.
const std::wstring& name_group() {
  static const std::wstring kName = L"(" + party_name_pattern() + L")";
  return kName;
}
// The 诉 of 应诉, 被诉, 上诉, 申诉 and 诉讼 is no one suing: 收到应诉通知书 names no pair.
const std::wstring& suing_name_group() {
  static const std::wstring kSuingName = L"(" + party_name_pattern(L"应被上申") + L")";
  return kSuingName;
}

struct DirectedPair {
  std::wstring plaintiff;
  std::wstring defendant;
};

std::optional<DirectedPair> directed_pair(const std::wstring& text) {
  static const std::wregex kSues(suing_name_group() + L"(?:(?:起诉|诉)(?!讼)|状告)" + name_group());
  static const std::wregex kSuedBy(name_group() + L"被" + name_group() + L"(?:起诉|诉|告)");
  if (auto m = match_near_anchors(kSues, text, {L"诉", L"状告"})) {
    return DirectedPair{(*m)[1].str(), (*m)[2].str()};
  }
  if (auto m = match_near_anchors(kSuedBy, text, {L"被"})) return DirectedPair{(*m)[2].str(), (*m)[1].str()};
  // Without a suit named, the one who lent, is owed or was employed is the one who would sue.
  if (auto debt = find_debt_pair(text)) return DirectedPair{debt->claimant, debt->obligor};
  return std::nullopt;
}
}  // namespace

std::optional<std::wstring> find_client_name(const std::wstring& text) {
  static const std::wregex kActsFor(std::wstring(L"(?:") + kSelfWord + L")(?:代理|代表)" + name_group());
  static const std::wregex kNamed(L"(?:委托人|当事人)(?:是|为)?" + name_group());
  static const std::wregex kSued(name_group() + L"(?:被诉|被起诉|应诉)");
  if (auto name = group_of(search(kActsFor, text), 1)) return name;
  if (auto name = group_of(search(kNamed, text), 1)) return name;
  return group_of(match_near_anchors(kSued, text, {L"诉"}), 1);
}

std::optional<std::wstring> find_suspect(const std::wstring& text) {
  size_t at = text.find(L"涉嫌");
  if (at == std::wstring::npos) return std::nullopt;
  size_t start = at;
  while (start > 0 && is_han(text[start - 1])) --start;
  size_t length = at - start;
  if (length < 2 || length > 4) return std::nullopt;
  return party_or_none(text.substr(start, length));
}

CaseSides find_case_sides(const std::wstring& text, const std::string& own_role,
                          const std::optional<std::wstring>& client) {
  static const std::wregex kClientMarkers(std::wstring(L"委托人|当事人|(?:") + kSelfWord + L")(?:代理|代表)");
  static const std::wregex kTogether(name_group() + L"(?:与|和|跟)" + name_group() + L"(?:有|发生|之间|的|因|就|一案)");
  static const std::wregex kOpponent(L"(?:与|和|跟)" + name_group() + L"(?:有|发生|之间|的|因|就)");
  const std::wstring pair_text = std::regex_replace(text, kClientMarkers, L"，");

  if (auto directed = directed_pair(pair_text)) {
    std::string role = own_role;
    // The self word names the user's side: 我方诉刘某 is a plaintiff's case, 刘某诉我方 a defendant's.
    if (role.empty() && is_self_word(directed->plaintiff)) role = "plaintiff";
    else if (role.empty() && is_self_word(directed->defendant)) role = "defendant";
    return {party_or_none(directed->plaintiff), party_or_none(directed->defendant), role, std::nullopt};
  }
  if (auto together = match_near_anchors(kTogether, pair_text, {L"与", L"和", L"跟"})) {
    std::wstring first = (*together)[1].str(), second = (*together)[2].str();
    if (!own_role.empty() && client && (*client == first || *client == second)) {
      auto other = party_or_none(*client == first ? second : first);
      if (own_role == "plaintiff") return {client, other, own_role, std::nullopt};
      return {other, client, own_role, std::nullopt};
    }
    return {std::nullopt, std::nullopt, own_role, std::make_pair(first, second)};
  }
  auto opponent = group_of(search(kOpponent, pair_text), 1);
  if (own_role == "defendant") return {opponent, client, own_role, std::nullopt};
  if (own_role == "plaintiff") return {client, opponent, own_role, std::nullopt};
  if (client && opponent) return {std::nullopt, std::nullopt, "", std::make_pair(*client, *opponent)};
  return {std::nullopt, std::nullopt, "", std::nullopt};
}

}  // namespace vemo::cloud::main
