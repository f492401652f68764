#include "ai/tone_engine.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace vemo::cloud::ai {

namespace {

// 40 ms windows: fine enough for 100 ms key presses, wide enough (25 Hz bins) to tell the rows apart.
constexpr size_t kWindow = kSpeechSampleRate * 40 / 1000;
constexpr std::array<double, 4> kRows = {697, 770, 852, 941};
constexpr std::array<double, 4> kColumns = {1209, 1336, 1477, 1633};
constexpr char kKeys[4][5] = {"123A", "456B", "789C", "*0#D"};
// A key counts once it is heard in two windows in a row, so a window that straddles the start or end
// of a tone cannot make a key of its own.
constexpr int kWindowsToHear = 2;
constexpr size_t kSilenceToClose = kSpeechSampleRate / 2;
// Below this mean square (an RMS of about 0.3 % of full scale) a window is silence.
constexpr double kQuietEnergy = 100.0 * 100.0;
// Shares of the window's energy: each of the two tones, and both together.
constexpr double kToneShare = 0.15;
constexpr double kPairShare = 0.5;
// The strongest frequency of a group must stand this far above the group's next one.
constexpr double kGroupLead = 4.0;

// The energy at `frequency` relative to the whole window's: about one half for each tone of a clean
// two-tone window.
double goertzel_share(std::span<const double> x, double frequency, double energy) {
  double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kSpeechSampleRate);
  double s1 = 0.0;
  double s2 = 0.0;
  for (double v : x) {
    double s0 = v + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return power / (energy * static_cast<double>(x.size()) / 2.0);
}

struct Strongest {
  int index = 0;
  double share = 0.0;
  double runner_up = 0.0;
};

Strongest strongest(std::span<const double> x, const std::array<double, 4>& group, double energy) {
  Strongest s;
  for (int i = 0; i < 4; ++i) {
    double share = goertzel_share(x, group[i], energy);
    if (share > s.share) {
      s.runner_up = s.share;
      s.share = share;
      s.index = i;
    } else if (share > s.runner_up) {
      s.runner_up = share;
    }
  }
  return s;
}

std::optional<char> key_of(std::span<const double> x) {
  double energy = 0.0;
  for (double v : x) energy += v * v;
  if (energy / static_cast<double>(x.size()) < kQuietEnergy) return std::nullopt;
  Strongest row = strongest(x, kRows, energy);
  Strongest column = strongest(x, kColumns, energy);
  if (row.share < kToneShare || column.share < kToneShare || row.share + column.share < kPairShare) {
    return std::nullopt;
  }
  if (row.share < kGroupLead * row.runner_up || column.share < kGroupLead * column.runner_up) return std::nullopt;
  return kKeys[row.index][column.index];
}

class ToneRecognizer : public Recognizer {
 public:
  std::vector<SpeechSegment> feed(std::span<const int16_t> samples) override {
    std::vector<SpeechSegment> changed;
    for (int16_t sample : samples) {
      window_[filled_++] = sample;
      if (filled_ == kWindow) {
        filled_ = 0;
        hear(key_of(window_), changed);
      }
    }
    return changed;
  }

  std::vector<SpeechSegment> finish() override {
    std::vector<SpeechSegment> changed;
    close_segment(changed);
    return changed;
  }

 private:
  void hear(std::optional<char> key, std::vector<SpeechSegment>& changed) {
    if (!key) {
      last_key_.reset();
      run_ = 0;
      quiet_ += kWindow;
      if (quiet_ >= kSilenceToClose) close_segment(changed);
      return;
    }
    quiet_ = 0;
    run_ = key == last_key_ ? run_ + 1 : 1;
    last_key_ = key;
    if (run_ != kWindowsToHear) return;
    if (text_.empty()) ++segment_;
    text_ += *key;
    changed.push_back({std::to_string(segment_), text_, false});
  }

  void close_segment(std::vector<SpeechSegment>& changed) {
    if (text_.empty()) return;
    changed.push_back({std::to_string(segment_), text_, true});
    text_.clear();
  }

  std::array<double, kWindow> window_{};
  size_t filled_ = 0;
  std::optional<char> last_key_;
  int run_ = 0;
  size_t quiet_ = 0;
  int segment_ = 0;
  std::string text_;
};

class ToneEngine : public SpeechEngine {
 public:
  std::unique_ptr<Recognizer> start(const std::string&) override { return std::make_unique<ToneRecognizer>(); }
};

}  // namespace

std::unique_ptr<SpeechEngine> make_tone_engine() { return std::make_unique<ToneEngine>(); }

}  // namespace vemo::cloud::ai
