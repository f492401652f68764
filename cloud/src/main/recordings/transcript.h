#pragma once
// A segment's transcript as the pages read it: {segmentIndex, speakerRoles (speaker number → lawyer,
// client or other), sentences [{index, speaker, text, beginMs}]}, sentences numbered from 0.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/http.h"
#include "main/recordings/media.h"

namespace vemo::cloud::main::recordings {

// From a subtitle track: a cue opening with "律师：" or "客户：" is the lawyer's or the client's (the
// prefix is dropped), any other cue is one further speaker's, of role "other".
json transcript_of_cues(int64_t segment_index, const std::vector<SubtitleCue>& cues);
// From the audio through the tones engine: each final is one sentence of one speaker of role "other".
json transcript_of_tones(int64_t segment_index, std::span<const int16_t> samples);

// The role of a sentence's speaker in its segment ("lawyer", "client" or "other").
std::string role_of(const json& segment, const json& sentence);
// The segment of that index in a list of segment transcripts, or null.
const json* transcript_segment(const json& transcript, int64_t segment_index);
// The whole conversation as text, a line per sentence with its speaker ("律师：…").
std::string transcript_text(const json& transcript);

}  // namespace vemo::cloud::main::recordings
