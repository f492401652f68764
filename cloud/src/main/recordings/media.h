#pragma once
// Uploaded recordings as the stand-in reads them: decoded to 16 kHz mono PCM and, where the file
// carries one, its subtitle track as timed cues. Both run Debian's ffmpeg as a child process.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vemo::cloud::main::recordings {

struct DecodedAudio {
  std::vector<int16_t> samples;  // 16 kHz mono
};

// code "OCR_INPUT_REJECTED" (the file has no sound) or "OCR_DECODE_FAILED" (ffmpeg could not read it);
// message is the user's text.
struct MediaError {
  std::string code;
  std::string message;
};

std::variant<DecodedAudio, MediaError> decode_to_pcm16k(const std::filesystem::path& input);

struct SubtitleCue {
  int64_t begin_ms;
  int64_t end_ms;
  std::string text;
};

// The first subtitle track's cues; nullopt when the file has no subtitle track (or none that can be
// read as text), so the caller falls back to recognising the audio.
std::optional<std::vector<SubtitleCue>> read_subtitle_track(const std::filesystem::path& input);

// True when the RMS level of all samples stays below kSilenceRmsFloor; no samples count as silence.
bool is_silent(std::span<const int16_t> samples);

// About -60 dBFS: digital silence, dither and a quiet room's hiss lie below it, while even a soft voice
// close to a laptop microphone (-45 dBFS and up, RMS 180 and more) lies well above.
inline constexpr double kSilenceRmsFloor = 32.0;

}  // namespace vemo::cloud::main::recordings
