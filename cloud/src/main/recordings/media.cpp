#include "main/recordings/media.h"

#include <cmath>
#include <cstring>

#include "main/recordings/srt.h"
#include "main/recordings/tool_run.h"

namespace vemo::cloud::main::recordings {
namespace {

// Generous: a segment of a few minutes decodes in about a second; only a hung ffmpeg reaches it.
constexpr std::chrono::seconds kToolLimit{120};

constexpr const char* kDecodeFailedText = "录音无法解码";
constexpr const char* kSilentText = "这段录音没有声音";

// ffmpeg's input argument: the absolute path behind the file protocol, so that a name starting with "-"
// is never read as an option and one with a colon never as another protocol.
std::string input_argument(const std::filesystem::path& input) {
  return "file:" + std::filesystem::absolute(input).string();
}

MediaError decode_failed() { return {"OCR_DECODE_FAILED", kDecodeFailedText}; }

}  // namespace

std::variant<DecodedAudio, MediaError> decode_to_pcm16k(const std::filesystem::path& input) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(input, ec)) return decode_failed();
  const ToolRun run = run_tool({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", input_argument(input),
                                "-map", "0:a:0", "-vn", "-sn", "-dn", "-ac", "1", "-ar", "16000", "-c:a", "pcm_s16le",
                                "-f", "s16le", "pipe:1"},
                               kToolLimit);
  if (!run.succeeded()) return decode_failed();

  DecodedAudio audio;
  audio.samples.resize(run.output.size() / sizeof(int16_t));
  std::memcpy(audio.samples.data(), run.output.data(), audio.samples.size() * sizeof(int16_t));
  if (is_silent(audio.samples)) return MediaError{"OCR_INPUT_REJECTED", kSilentText};
  return audio;
}

std::optional<std::vector<SubtitleCue>> read_subtitle_track(const std::filesystem::path& input) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(input, ec)) return std::nullopt;
  const std::string source = input_argument(input);
  const ToolRun probe = run_tool({"ffprobe", "-v", "error", "-select_streams", "s", "-show_entries", "stream=index",
                                  "-of", "csv=p=0", source},
                                 kToolLimit);
  if (!probe.succeeded() || probe.output.find_first_of("0123456789") == std::string::npos) return std::nullopt;

  // A track that cannot become text (pictures of subtitles) counts as none.
  const ToolRun track = run_tool({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", source, "-map",
                                  "0:s:0", "-c:s", "srt", "-f", "srt", "pipe:1"},
                                 kToolLimit);
  if (!track.succeeded()) return std::nullopt;
  return parse_srt(track.output);
}

bool is_silent(std::span<const int16_t> samples) {
  if (samples.empty()) return true;
  double sum_of_squares = 0;
  for (const int16_t sample : samples) sum_of_squares += static_cast<double>(sample) * sample;
  return std::sqrt(sum_of_squares / static_cast<double>(samples.size())) < kSilenceRmsFloor;
}

}  // namespace vemo::cloud::main::recordings
