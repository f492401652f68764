#include "main/documents/contract_parties.h"

#include <algorithm>

#include "lib/text/lines.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kPartyHeadChars = 16;

struct RolePair {
  std::string_view first;
  std::string_view second;
  bool first_receives;  // the first of the pair buys, rents or commissions
};
// The names contracts give their two sides, each with its counterpart.
constexpr RolePair kRolePairs[] = {
    {"甲方", "乙方", false},     {"买方", "卖方", true},       {"买受人", "出卖人", true}, {"需方", "供方", true},
    {"采购方", "供应方", true},  {"采购方", "供货方", true},   {"承租人", "出租人", true}, {"承租方", "出租方", true},
    {"委托方", "受托方", true},  {"委托人", "受托人", true},   {"发包人", "承包人", true}, {"发包方", "承包方", true},
    {"定作人", "承揽人", true},  {"出借人", "借款人", false},  {"贷款人", "借款人", false},
};

std::vector<std::string_view> role_words() {
  std::vector<std::string_view> out;
  for (const RolePair& p : kRolePairs) {
    for (std::string_view w : {p.first, p.second}) {
      if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }
  }
  return out;
}

bool receives(std::string_view word) {
  return std::any_of(std::begin(kRolePairs), std::end(kRolePairs),
                     [&](const RolePair& p) { return p.first_receives && p.first == word; });
}

std::optional<std::string_view> partner_of(std::string_view word) {
  for (const RolePair& p : kRolePairs) {
    if (p.first == word) return p.second;
    if (p.second == word) return p.first;
  }
  return std::nullopt;
}

// The role words of a text in the order they stand.
std::vector<std::string> roles_in(std::string_view text) {
  std::vector<std::pair<size_t, std::string_view>> found;
  for (std::string_view w : role_words()) {
    if (size_t at = text.find(w); at != std::string_view::npos) found.emplace_back(at, w);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (const auto& [at, w] : found) out.emplace_back(w);
  return out;
}

// The head of a party line: what stands before its colon, when short ("甲方（买方）").
std::optional<std::string_view> party_head(std::string_view line) {
  size_t colon = std::min(line.find("："), line.find(':'));
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view head = trim_white_space(line.substr(0, colon));
  if (head.empty() || utf8_char_count(head) > kPartyHeadChars) return std::nullopt;
  return head;
}

// Words that bind either party alike.
constexpr std::string_view kEitherParty[] = {"任何一方", "双方", "各方", "一方", "违约方"};
}  // namespace

ContractParties::ContractParties(std::string_view preamble, std::string_view contract, const std::string& stance) {
  int found = 0;
  for (std::string_view line : lines_of(preamble)) {
    auto head = party_head(trim_white_space(line));
    if (!head) continue;
    std::vector<std::string> words = roles_in(*head);
    if (size_t alias = line.find("简称"); alias != std::string_view::npos) {
      for (std::string& w : roles_in(line.substr(alias))) words.push_back(std::move(w));
    }
    if (words.empty()) continue;
    int party = found;
    for (int p = 0; p < found; ++p) {
      for (const std::string& w : words) {
        if (std::find(names_[p].begin(), names_[p].end(), w) != names_[p].end()) party = p;
      }
    }
    if (party == found) {
      if (found == 2) continue;
      ++found;
    }
    for (std::string& w : words) {
      if (std::find(names_[party].begin(), names_[party].end(), w) == names_[party].end()) names_[party].push_back(w);
    }
  }
  // Without party lines, the pair of the first role word the contract uses, in the pair's order (甲方 first).
  if (found == 0) {
    std::vector<std::string> used = roles_in(contract);
    std::string word = used.empty() ? "甲方" : used.front();
    bool second = std::any_of(std::begin(kRolePairs), std::end(kRolePairs), [&](const RolePair& p) { return p.second == word; }) &&
                  std::none_of(std::begin(kRolePairs), std::end(kRolePairs), [&](const RolePair& p) { return p.first == word; });
    names_[second ? 1 : 0].push_back(word);
    names_[second ? 0 : 1].emplace_back(*partner_of(word));
    found = 2;
  }
  if (found == 1) {
    for (const std::string& w : names_[0]) {
      if (auto partner = partner_of(w)) names_[1].emplace_back(*partner);
    }
  }
  for (int p = 0; p < 2; ++p) {
    auto plain = std::find_if(names_[p].begin(), names_[p].end(), [](const std::string& w) { return w != "甲方" && w != "乙方"; });
    shown_[p] = plain != names_[p].end() ? *plain : names_[p].empty() ? (p == 0 ? "甲方" : "乙方") : names_[p].front();
  }
  for (int p = 0; p < 2; ++p) {
    if (std::any_of(names_[p].begin(), names_[p].end(), [](const std::string& w) { return receives(w); })) {
      receiving_ = receiving_ ? std::nullopt : std::optional<int>(p);
    }
  }
  if (stance == "claimant") ours_ = 0;
  if (stance == "respondent") ours_ = 1;
}

const std::string& ContractParties::name(int party) const { return shown_[party]; }

std::optional<int> ContractParties::first_named(std::string_view text) const {
  std::optional<int> party;
  size_t best = std::string_view::npos;
  for (int p = 0; p < 2; ++p) {
    for (const std::string& w : names_[p]) {
      if (size_t at = text.find(w); at < best) {
        best = at;
        party = p;
      }
    }
  }
  return party;
}

std::optional<ContractParties::Mention> ContractParties::last_mention_before(std::string_view text, size_t end) const {
  std::optional<Mention> last;
  for (int p = 0; p < 2; ++p) {
    for (const std::string& w : names_[p]) {
      if (end < w.size()) continue;
      size_t at = text.rfind(w, end - w.size());
      if (at != std::string_view::npos && (!last || at + w.size() > last->end)) last = Mention{p, at, at + w.size()};
    }
  }
  return last;
}

std::optional<int> ContractParties::subject_of(std::string_view sentence) const {
  auto party = first_named(sentence);
  if (!party) return std::nullopt;
  size_t named = std::string_view::npos;
  for (const std::string& w : names_[*party]) named = std::min(named, sentence.find(w));
  for (std::string_view either : kEitherParty) {
    if (sentence.find(either) < named) return std::nullopt;
  }
  return party;
}

size_t ContractParties::named_with(std::string_view text, int party, std::string_view suffix) const {
  for (const std::string& w : names_[party]) {
    if (size_t at = text.find(w + std::string(suffix)); at != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

}  // namespace vemo::cloud::main::documents
