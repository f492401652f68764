#include "main/recordings/srt.h"

#include <cctype>
#include <optional>
#include <regex>
#include <string>

#include "lib/text/lines.h"

namespace vemo::cloud::main::recordings {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "HH:MM:SS,mmm" (or with a dot); hours may have any number of digits.
std::optional<int64_t> timestamp_ms(const std::string& h, const std::string& m, const std::string& s,
                                    const std::string& ms) {
  const int64_t minutes = std::stoll(m);
  const int64_t seconds = std::stoll(s);
  if (minutes > 59 || seconds > 59) return std::nullopt;
  return ((std::stoll(h) * 60 + minutes) * 60 + seconds) * 1000 + std::stoll(ms);
}

std::string without_style_tags(const std::string& line) {
  static const std::regex kTag(R"(</?(?:i|b|u|font)(?:\s[^>]*)?>)", std::regex::icase);
  return std::regex_replace(line, kTag, "");
}

}  // namespace

std::vector<SubtitleCue> parse_srt(std::string_view text) {
  static const std::regex kTiming(
      R"(^(\d+):(\d{2}):(\d{2})[,.](\d{3})\s*-->\s*(\d+):(\d{2}):(\d{2})[,.](\d{3}))");
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  std::vector<SubtitleCue> cues;
  std::optional<SubtitleCue> open;
  const auto close = [&] {
    if (open && !open->text.empty()) cues.push_back(std::move(*open));
    open.reset();
  };
  for (const std::string_view raw : lines_of(text)) {
    const std::string line(trim(raw));
    std::smatch m;
    if (std::regex_search(line, m, kTiming)) {
      close();
      const auto begin = timestamp_ms(m[1], m[2], m[3], m[4]);
      const auto end = timestamp_ms(m[5], m[6], m[7], m[8]);
      if (begin && end && *end >= *begin) open = SubtitleCue{*begin, *end, {}};
      continue;
    }
    if (line.empty()) {
      close();
      continue;
    }
    if (!open) continue;  // the block's number, or a block whose timing could not be read
    const std::string content(trim(without_style_tags(line)));
    if (content.empty()) continue;
    if (!open->text.empty()) open->text += '\n';
    open->text += content;
  }
  close();
  return cues;
}

}  // namespace vemo::cloud::main::recordings
