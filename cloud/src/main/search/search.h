#pragma once
// Keyword matching for the tenant-wide search: a text matches a query by substring (ASCII letters in
// any case), or by the query's character pairs.

#include <optional>
#include <string>
#include <string_view>

namespace vemo::cloud::main {

enum class MatchKind { substring, bigram };

// The first line of `text` that matches `query` in that way, trimmed. By pairs, a line matches when it
// holds at least half of the query's distinct pairs of adjacent characters; white space splits the
// query into terms and no pair spans two terms.
std::optional<std::string> matching_line(std::string_view text, std::string_view query, MatchKind kind);

}  // namespace vemo::cloud::main
