#pragma once
// Quotes of statute and material texts. A quote is whole sentences of its source, verbatim and in order: a
// sentence ends with 。！？； (with any closing quotation mark or bracket after it) or at a line end, and a
// stretch of the source left out reads "……". A quote never spans a line end, so it stays in its paragraph.

#include <cstddef>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::cloud::knowledge {

inline constexpr std::string_view kOmission = "……";

struct Sentence {
  size_t from = 0, to = 0;  // bytes of the source, blanks around the sentence left out
  size_t line = 0;          // the source line it stands on, from 0
};

std::vector<Sentence> sentences_of(std::string_view text);

// The citation markers of an answer: [L1] (a statute), [C2] (a case), [M3] (a material).
const std::regex& marker_pattern();

// The sentences of one line of `text` that hold the most of `query`'s terms, at most `max_chars` characters
// (more only when a single sentence is longer); a line that fits is quoted whole. With `lead` the quote keeps
// the first sentence, where an article states its rule. A sentence that reads like a citation marker is never
// quoted, so a quote cannot bring a marker of another text into an answer. Empty when nothing can be quoted.
std::string quote_of(std::string_view text, std::string_view query, size_t max_chars, bool lead);

// True when `quote` consists of whole sentences of `source`, verbatim and in order, with "……" wherever the
// source has something in between, before or after.
bool is_faithful_quote(std::string_view quote, std::string_view source);

}  // namespace vemo::cloud::knowledge
