#pragma once
// SubRip text (what ffmpeg writes for a subtitle track) read into timed cues.

#include <string_view>
#include <vector>

#include "main/recordings/media.h"

namespace vemo::cloud::main::recordings {

// Blocks without a readable timing line are skipped, as are cues left without text once the style tags
// ffmpeg adds (<i>, <b>, <u>, <font …>) are removed. A cue's lines are joined with "\n".
std::vector<SubtitleCue> parse_srt(std::string_view text);

}  // namespace vemo::cloud::main::recordings
