#pragma once
// The two parties of a contract under review and the names the contract gives each ("甲方（买方）：…",
// "出卖人（以下简称乙方）"), which of them the review speaks for, and who a sentence is about.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::cloud::main::documents {

class ContractParties {
 public:
  // From the party lines of the preamble (the text before the first clause), else from the role words the
  // contract uses; the stance claimant speaks for the first party (甲方), respondent for the second (乙方),
  // neutral for neither.
  ContractParties(std::string_view preamble, std::string_view contract, const std::string& stance);

  std::optional<int> ours() const { return ours_; }
  // The name a comment uses: the role the contract gives the party (买方), else 甲方 or 乙方.
  const std::string& name(int party) const;
  // The party that buys, rents or commissions (it pays, receives and accepts), when the names tell.
  std::optional<int> receiving() const { return receiving_; }

  // Who a sentence binds: the party it names first, unless words for either party ("任何一方", "双方")
  // come before it.
  std::optional<int> subject_of(std::string_view sentence) const;
  // The party named first in the text.
  std::optional<int> first_named(std::string_view text) const;
  // The last name of a party that ends at or before `end`: whose it is and the bytes it takes.
  struct Mention {
    int party;
    size_t at;
    size_t end;
  };
  std::optional<Mention> last_mention_before(std::string_view text, size_t end) const;
  // Where the text names the party with `suffix` right after one of its names ("卖方所在地"); npos if nowhere.
  size_t named_with(std::string_view text, int party, std::string_view suffix) const;

 private:
  std::array<std::vector<std::string>, 2> names_;
  std::array<std::string, 2> shown_;
  std::optional<int> ours_;
  std::optional<int> receiving_;
};

}  // namespace vemo::cloud::main::documents
