#pragma once
// Whether recognised text reads cleanly enough to quote in a document. Recognition keeps no confidence,
// so the test is by character class: Chinese, digits, letters in words and ordinary punctuation read;
// stray symbols, lone letters between Chinese characters and unknown characters are noise.

#include <string>
#include <string_view>

namespace vemo::cloud::main::documents {

bool reads_cleanly(std::string_view text);

// The text on one line, blanks between Chinese characters (as recognition leaves them) dropped.
std::string flattened(std::string_view text);

}  // namespace vemo::cloud::main::documents
