#pragma once
// Speech recognition behind the speech stream: an engine starts one recogniser per dictation, which
// turns 16 kHz mono samples into partial and final transcript segments.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vemo::cloud::ai {

inline constexpr int kSpeechSampleRate = 16000;

struct SpeechSegment {
  std::string id;
  std::string text;
  bool final = false;
};

class Recognizer {
 public:
  virtual ~Recognizer() = default;
  // The segments that changed with these samples, in order.
  virtual std::vector<SpeechSegment> feed(std::span<const int16_t> samples) = 0;
  // No more audio: the finals of every segment still open.
  virtual std::vector<SpeechSegment> finish() = 0;
};

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  virtual std::unique_ptr<Recognizer> start(const std::string& language) = 0;
};

// The engine an option names: "tones" decodes telephone key tones; "none" (no engine) gives null.
std::unique_ptr<SpeechEngine> make_speech_engine(const std::string& name);
bool is_speech_engine_name(const std::string& name);

}  // namespace vemo::cloud::ai
