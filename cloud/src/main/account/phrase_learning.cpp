/*
 * Turns an edit into evidence for a wording preference. The edit is cut down to one replaced
 * phrase, and a record per user and swap collects the ids of the documents where it was seen. When
 * enough different documents agree, one memory candidate is added, and a flag on the record keeps
 * it from being added again.
 */
#include "main/account/phrase_learning.h"

#include <algorithm>

#include "core/records.h"
#include "lib/text/utf8.h"
#include "main/account/preferences.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kSwapKind = "phrase_swap";
constexpr size_t kShortest = 2;
constexpr size_t kLongest = 20;
constexpr size_t kDocumentsToPropose = 2;

// True when `pos` starts a character of `text` (or lies at its end).
bool at_boundary(std::string_view text, size_t pos) { return utf8_prefix(text, pos).size() == pos; }
}  // namespace

std::optional<PhraseSwap> replaced_phrase(std::string_view before, std::string_view after) {
  size_t shorter = std::min(before.size(), after.size());
  // Worked example: "我方认为" edited to "本所认为". 我 and 本 share their first byte, so `start` reaches 1
  // and steps back to 0; the common end is 认为, 6 bytes. The swap is 我方 to 本所.
  size_t start = 0;
  while (start < shorter && before[start] == after[start]) ++start;
  // Never split a character: a shared first byte of two different characters belongs to the phrase.
  while (start > 0 && !at_boundary(before, start)) --start;
  // The end may use only bytes the common start left over, or the two would overlap: for "aa" and
  // "aaa", `start` is 2 and `end` has to stay 0.
  size_t end = 0;
  while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end]) ++end;
  while (end > 0 && !at_boundary(before, before.size() - end)) --end;
  std::string_view old_phrase = before.substr(start, before.size() - start - end);
  std::string_view new_phrase = after.substr(start, after.size() - start - end);
  // In well-formed texts a cut at a boundary of `before` is one in `after` too, since the common
  // parts are equal bytes. This check therefore turns away text that was malformed to begin with.
  if (!is_valid_utf8(old_phrase) || !is_valid_utf8(new_phrase)) return std::nullopt;
  for (auto phrase : {old_phrase, new_phrase}) {
    // A pure insertion leaves the old phrase with 0 characters and a pure removal the new one, so
    // both end here.
    size_t chars = utf8_char_count(phrase);
    if (chars < kShortest || chars > kLongest) return std::nullopt;
  }
  return PhraseSwap{std::string(old_phrase), std::string(new_phrase)};
}

void learn_from_edit(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                     const std::string& document_id, std::string_view before, std::string_view after) {
  auto swap = replaced_phrase(before, after);
  if (!swap) return;
  // The direction is part of the key: A to B and B to A are learned separately.
  std::string lookup = tenant_id + "|" + user_id + "|" + swap->before + "|" + swap->after;
  auto seen = ctx.records->find_by_lookup(kSwapKind, lookup);
  if (!seen) {
    ctx.records->create(tenant_id, kSwapKind, user_id,
                        {{"before", swap->before}, {"after", swap->after}, {"documents", {document_id}}, {"proposed", false}},
                        lookup);
    return;
  }
  json documents = seen->data.value("documents", json::array());
  // Further edits of a document already listed add no evidence.
  if (std::find(documents.begin(), documents.end(), document_id) != documents.end()) return;
  documents.push_back(document_id);
  // The second document proposes. A third is still added to the list, but `proposed` stays true
  // and no second candidate appears.
  bool propose = documents.size() >= kDocumentsToPropose && !seen->data.value("proposed", false);
  ctx.records->update(tenant_id, kSwapKind, seen->id, {{"documents", documents}, {"proposed", propose || seen->data.value("proposed", false)}});
  if (propose) add_candidate(ctx, tenant_id, user_id, "用「" + swap->after + "」代替「" + swap->before + "」");
}

}  // namespace vemo::cloud::main
