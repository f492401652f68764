#include "ai/speech_engine.h"

#include "ai/tone_engine.h"

namespace vemo::cloud::ai {

bool is_speech_engine_name(const std::string& name) { return name == "none" || name == "tones"; }

std::unique_ptr<SpeechEngine> make_speech_engine(const std::string& name) {
  if (name == "tones") return make_tone_engine();
  return nullptr;
}

}  // namespace vemo::cloud::ai
