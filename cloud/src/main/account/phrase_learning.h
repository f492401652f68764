#pragma once
// Learning a writing preference from the user's own edits: the same phrase replaced by the same words in two
// or more documents becomes a memory candidate "用「新」代替「旧」".

#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"

namespace vemo::cloud::main {

struct PhraseSwap {
  std::string before;
  std::string after;
};

// The one phrase an edit replaced: the texts without their common start and end, each side 2–20 characters.
// None for an edit that only adds, only removes, or changes more than that.
std::optional<PhraseSwap> replaced_phrase(std::string_view before, std::string_view after);

// Notes the swap an edit of `document_id` made, if any; proposes the candidate once a second document
// has the same swap. Idempotent per document.
void learn_from_edit(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                     const std::string& document_id, std::string_view before, std::string_view after);

}  // namespace vemo::cloud::main
