// The media layer against files made at run time with sox and ffmpeg: decoding to 16 kHz mono, the
// silence rule, subtitle tracks, and names that a careless command line would misread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "main/recordings/media.h"
#include "main/recordings/srt.h"
#include "main/recordings/tool_run.h"
#include "support/temp_env.h"

namespace vemo::cloud::main::recordings {
namespace {

using ::vemo::testing::TempDir;
using ::vemo::testing::write_file;

// Passed to run_tool as the time limit; a command that exceeds it does not count as succeeded, so
// make() fails the test instead of hanging it.
constexpr std::chrono::seconds kFixtureLimit{60};  // each fixture takes well under a second to make

// The Subtitles cases expect these two cues back in milliseconds: 00:00:01,800 becomes 1800, and
// 00:00:03,500 becomes 3500. The last cue ends inside the four-second tone it is muxed with.
const char* const kCues =
    "1\n00:00:00,500 --> 00:00:01,800\n律师：您好，请说说情况。\n\n"
    "2\n00:00:02,000 --> 00:00:03,500\n客户：去年签的合同，对方一直没付款。\n\n";

// Each fixture is made on first use (ctest runs every test in a process of its own) into one folder per
// process, removed at its end.
class RecordingMedia : public ::testing::Test {
 protected:
  // Maps a name to a path and runs the command that makes the file if it is not there yet.
  // "missing.mp4" and the empty name match no branch that creates anything, which is what the
  // rejection cases rely on.
  static std::filesystem::path fixture(const std::string& name) {
    // A function-local static, so calls in one process share the folder and it lives until the
    // process exits.
    static TempDir dir;
    const auto file = dir / name;
    if (std::filesystem::exists(file)) return file;
    const std::string out = file.string();
    // A common prefix: four seconds of a 440 Hz sine as input 0. The branches copy it and append
    // codec and output. -nostdin keeps ffmpeg from reading the terminal.
    const std::vector<std::string> ffmpeg_tone = {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                                  "sine=frequency=440:duration=4"};
    if (name == "tone.wav") {
      // sox -n has no input file and synthesizes the sound: 2 s at 16,000 Hz is 32,000 samples.
      make({"sox", "-n", "-r", "16000", "-c", "1", "-b", "16", out, "synth", "2", "sine", "440", "vol", "0.5"});
    } else if (name == "stereo48k.wav") {
      make({"sox", "-n", "-r", "48000", "-c", "2", "-b", "16", out, "synth", "1.5", "sine", "300", "vol", "0.5"});
    } else if (name == "quiet.wav") {
      // 40 dB down is a factor of 100, so the peak is about 328 of 32,768, the same level as the
      // soft_voice case further down.
      make({"sox", "-n", "-r", "16000", "-c", "1", "-b", "16", out, "synth", "2", "sine", "440", "gain", "-40"});
    } else if (name == "silence.wav") {
      make({"sox", "-n", "-r", "16000", "-c", "1", "-b", "16", out, "trim", "0", "2"});
    } else if (name == "plain.mp4" || name == "plain.webm") {
      // MP4 carries AAC here, but WebM takes Opus or Vorbis audio, hence the choice of codec by
      // name.
      auto command = ffmpeg_tone;
      command.insert(command.end(), {"-c:a", name == "plain.mp4" ? "aac" : "libopus", out});
      make(command);
    } else if (name == "subtitled.mp4") {
      // The cue file must exist before ffmpeg runs, since it is input 1. The explicit maps take
      // the audio from input 0 and the subtitles from input 1; mov_text is the text subtitle
      // format of MP4.
      write_file(dir / "cues.srt", kCues);
      auto command = ffmpeg_tone;
      command.insert(command.end(), {"-i", (dir / "cues.srt").string(), "-map", "0:a", "-map", "1:s", "-c:a", "aac",
                                     "-c:s", "mov_text", out});
      make(command);
    } else if (name == "notes.txt") {
      write_file(file, "这不是录音，是一份会见笔记。\n");
    } else if (name != "missing.mp4" && !name.empty()) {
      // Odd names: copies of the subtitled file.
      std::filesystem::copy_file(fixture("subtitled.mp4"), file);
    }
    return file;
  }

  // The fatal assertion returns from make() alone. fixture() still hands back the path, and the
  // test is already marked as failed.
  static void make(const std::vector<std::string>& command) {
    const ToolRun run = run_tool(command, kFixtureLimit);
    ASSERT_TRUE(run.succeeded()) << "fixture command failed: " << command.front() << " … " << command.back();
  }
};

// Sign changes per second of the decoded samples: twice the frequency of a pure tone.
double crossings_per_second(const std::vector<int16_t>& samples) {
  // For two seconds of 440 Hz: 1,760 changes over 32,000 / 16,000 = 2 s gives 880. With no samples
  // the division is 0 / 0, a NaN, which EXPECT_NEAR does not accept.
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    // Zero counts as positive, so a pass such as -5, 0, 5 is one change and not two.
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings / (static_cast<double>(samples.size()) / 16000.0);
}

// What the decoded file must show: seconds times 16,000 samples, and twice tone_hz sign changes
// per second.
struct DecodeCase {
  const char* file;
  double seconds;
  double tone_hz;
};

// RecordingMedia already is a ::testing::Test, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would add a second Test base.
class Decoding : public RecordingMedia, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(Decoding, GivesSixteenKilohertzMonoOfTheSameLengthAndPitch) {
  const auto result = decode_to_pcm16k(fixture(GetParam().file));
  // The streamed std::get runs only when the check fails, so it does not throw on a good decode.
  ASSERT_TRUE(std::holds_alternative<DecodedAudio>(result)) << std::get<MediaError>(result).code;
  const auto& samples = std::get<DecodedAudio>(result).samples;
  // Compressed formats add an encoder delay of a few dozen milliseconds.
  EXPECT_NEAR(static_cast<double>(samples.size()), 16000 * GetParam().seconds, 1600);
  // Five percent either way: 880 ± 44 for 440 Hz. This catches samples left at their old rate: 300
  // Hz kept at 48 kHz would measure 200 changes per second instead of 600.
  EXPECT_NEAR(crossings_per_second(samples), 2 * GetParam().tone_hz, 0.05 * 2 * GetParam().tone_hz);
  // Matters most for quiet.wav, which must stay above the silence floor.
  EXPECT_FALSE(is_silent(samples));
}

// The last two names are copies of subtitled.mp4, so they share its length and pitch; what they
// test is a name with spaces and Chinese characters and one with a leading dash.
INSTANTIATE_TEST_SUITE_P(Formats, Decoding,
                         ::testing::Values(DecodeCase{"tone.wav", 2, 440}, DecodeCase{"stereo48k.wav", 1.5, 300},
                                           DecodeCase{"quiet.wav", 2, 440}, DecodeCase{"plain.mp4", 4, 440},
                                           DecodeCase{"plain.webm", 4, 440}, DecodeCase{"subtitled.mp4", 4, 440},
                                           DecodeCase{"客户 访谈 录音.mp4", 4, 440}, DecodeCase{"-i.mp4", 4, 440}));

// 1.5 s × 16,000 = 24,000, with no tolerance, unlike the Decoding cases. Two channels left
// interleaved would give 48,000.
TEST_F(RecordingMedia, Forty8KilohertzStereoBecomesOneThirdAsManyMonoSamples) {
  const auto result = decode_to_pcm16k(fixture("stereo48k.wav"));
  ASSERT_TRUE(std::holds_alternative<DecodedAudio>(result));
  // Exactly: sox wrote 72,000 frames of two channels.
  EXPECT_EQ(std::get<DecodedAudio>(result).samples.size(), 24000u);
}

struct RejectCase {
  const char* file;
  const char* code;
  const char* message;
};

class Rejecting : public RecordingMedia, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(Rejecting, AnswersTheCodeAndTheUsersText) {
  const auto result = decode_to_pcm16k(fixture(GetParam().file));
  // Must be fatal: the std::get calls below throw if the variant holds audio.
  ASSERT_TRUE(std::holds_alternative<MediaError>(result));
  EXPECT_EQ(std::get<MediaError>(result).code, GetParam().code);
  EXPECT_EQ(std::get<MediaError>(result).message, GetParam().message);
}

// silence.wav is a readable file without sound and has a code of its own; a text file, an absent
// file and an empty name share the decoding failure.
INSTANTIATE_TEST_SUITE_P(Inputs, Rejecting,
                         ::testing::Values(RejectCase{"silence.wav", "OCR_INPUT_REJECTED", "这段录音没有声音"},
                                           RejectCase{"notes.txt", "OCR_DECODE_FAILED", "录音无法解码"},
                                           RejectCase{"missing.mp4", "OCR_DECODE_FAILED", "录音无法解码"},
                                           RejectCase{"", "OCR_DECODE_FAILED", "录音无法解码"}));

class Subtitles : public RecordingMedia, public ::testing::WithParamInterface<const char*> {};

// The expected values are those of kCues after a trip through the mov_text track, so times and
// text must both survive the container.
TEST_P(Subtitles, AreReadAsTimedCuesWithTheirText) {
  const auto cues = read_subtitle_track(fixture(GetParam()));
  ASSERT_TRUE(cues.has_value());
  ASSERT_EQ(cues->size(), 2u);
  EXPECT_EQ((*cues)[0].begin_ms, 500);
  EXPECT_EQ((*cues)[0].end_ms, 1800);
  EXPECT_EQ((*cues)[0].text, "律师：您好，请说说情况。");
  EXPECT_EQ((*cues)[1].begin_ms, 2000);
  EXPECT_EQ((*cues)[1].end_ms, 3500);
  EXPECT_EQ((*cues)[1].text, "客户：去年签的合同，对方一直没付款。");
}

// "-loglevel" would be an option, "-i.mp4" an input flag, if the name reached ffmpeg bare.
INSTANTIATE_TEST_SUITE_P(Names, Subtitles, ::testing::Values("subtitled.mp4", "客户 访谈 录音.mp4", "-i.mp4", "-loglevel"));

// The working directory moves into the fixture folder so that the names reach the media layer with
// nothing in front of the dash.
TEST_F(RecordingMedia, ANameStartingWithADashIsReadAsAFileAlsoWhenRelative) {
  // Creates the first file and yields the shared folder in one step; the next line adds the second
  // file to the same folder.
  const auto folder = fixture("-loglevel").parent_path();
  fixture("-i.mp4");
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const auto cues = read_subtitle_track("-loglevel");
  const auto decoded = decode_to_pcm16k("-i.mp4");
  // The working directory belongs to the whole process. It is put back before the first ASSERT,
  // because a fatal failure would leave the test body and skip this line.
  std::filesystem::current_path(here);
  ASSERT_TRUE(cues.has_value());
  EXPECT_EQ(cues->size(), 2u);
  EXPECT_TRUE(std::holds_alternative<DecodedAudio>(decoded));
}

// Media without a track, a file that is not media and a file that does not exist give the same
// answer: an empty optional, not an error.
TEST_F(RecordingMedia, FilesWithoutASubtitleTrackHaveNone) {
  for (const char* name : {"tone.wav", "plain.mp4", "plain.webm", "notes.txt", "missing.mp4"}) {
    EXPECT_FALSE(read_subtitle_track(fixture(name)).has_value()) << name;
  }
}

// name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct SilenceCase {
  const char* name;
  std::vector<int16_t> samples;
  bool silent;
};

// A step of 0.1727 radians per sample is about 440 Hz at 16 kHz, and 16,000 samples are one
// second. The RMS is amplitude / √2, so 40 gives about 28. The amplitude must fit int16_t for the
// cast to keep its value.
std::vector<int16_t> sine(double amplitude, int count = 16000) {
  std::vector<int16_t> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(i * 0.1727)));
  return out;
}

// Repeats -1, 0, 1: not all zeros, yet with an RMS of about 0.8, so a check for exact zeros would
// wrongly call it sound.
std::vector<int16_t> dither(int count = 16000) {
  std::vector<int16_t> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>((i % 3) - 1);
  return out;
}

class Silence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(Silence, IsAnRmsLevelBelowTheFloor) { EXPECT_EQ(is_silent(GetParam().samples), GetParam().silent); }

// No samples at all must count as silent too. The soft voice has an RMS of about 232, roughly
// seven times the floor.
INSTANTIATE_TEST_SUITE_P(
    Levels, Silence,
    ::testing::Values(SilenceCase{"nothing", {}, true}, SilenceCase{"zeros", std::vector<int16_t>(16000, 0), true},
                      SilenceCase{"dither", dither(), true},
                      // RMS 28 and 35: either side of the floor of 32.
                      SilenceCase{"hiss_below_floor", sine(40), true}, SilenceCase{"just_above_floor", sine(50), false},
                      // A soft voice, -40 dBFS at its peaks.
                      SilenceCase{"soft_voice", sine(328), false}, SilenceCase{"loud", sine(16000), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SrtCase {
  const char* name;
  const char* text;
  std::vector<SubtitleCue> cues;
};

class SubRip : public ::testing::TestWithParam<SrtCase> {};

// The sizes are asserted first because the loop indexes both lists.
TEST_P(SubRip, ParsesIntoCues) {
  const auto cues = parse_srt(GetParam().text);
  ASSERT_EQ(cues.size(), GetParam().cues.size());
  for (size_t i = 0; i < cues.size(); ++i) {
    EXPECT_EQ(cues[i].begin_ms, GetParam().cues[i].begin_ms) << i;
    EXPECT_EQ(cues[i].end_ms, GetParam().cues[i].end_ms) << i;
    EXPECT_EQ(cues[i].text, GetParam().cues[i].text) << i;
  }
}

// The byte order mark is a literal of its own because a hex escape takes every hex digit that
// follows: "\xBF1" would be read as one escape. 01:02:03.004 is 3,600,000 + 120,000 + 3,000 + 4 =
// 3,723,004 ms. "<100元" has no closing bracket and stays as text. In the broken case, an end
// before its begin, minute 61 and a text of nothing but tags each drop their cue, and only the
// fourth is left.
INSTANTIATE_TEST_SUITE_P(
    Texts, SubRip,
    ::testing::Values(
        SrtCase{"crlf_and_bom",
                "\xEF\xBB\xBF"
                "1\r\n00:00:01,000 --> 00:00:02,250\r\n你好\r\n\r\n",
                {{1000, 2250, "你好"}}},
        SrtCase{"hours_and_dot_separator", "7\n01:02:03.004 --> 01:02:05.000\n甲\n", {{3723004, 3725000, "甲"}}},
        SrtCase{"style_tags_and_two_lines",
                "1\n00:00:00,000 --> 00:00:01,000\n<font color=\"#ffffff\">律师：</font>先说<i>时间</i>\n再说金额<100元\n",
                {{0, 1000, "律师：先说时间\n再说金额<100元"}}},
        SrtCase{"a_number_is_text_after_the_timing", "1\n00:00:00,000 --> 00:00:01,000\n2025\n", {{0, 1000, "2025"}}},
        SrtCase{"broken_timings_and_empty_cues_are_skipped",
                "1\n00:00:09,000 --> 00:00:01,000\n倒过来\n\n2\n00:61:00,000 --> 00:62:00,000\n分钟越界\n\n"
                "3\n00:00:01,000 --> 00:00:02,000\n<i></i>\n\n4\n00:00:03,000 --> 00:00:04,000\n留下\n",
                {{3000, 4000, "留下"}}},
        SrtCase{"nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three outcomes that must stay distinct: started and killed, not started at all, and ended with
// an error code. None of them counts as succeeded.
TEST(ToolRun, KillsAProgramAtTheTimeLimitAndReportsOneThatCannotStart) {
  const auto started = std::chrono::steady_clock::now();
  const ToolRun slow = run_tool({"sleep", "30"}, std::chrono::milliseconds(200));
  EXPECT_TRUE(slow.started);
  EXPECT_TRUE(slow.timed_out);
  EXPECT_FALSE(slow.succeeded());
  // Ten seconds leaves room for a slow machine and is still well short of the 30 the program would
  // sleep.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

  const ToolRun absent = run_tool({"vemo-no-such-program"}, std::chrono::seconds(5));
  EXPECT_FALSE(absent.started);
  EXPECT_FALSE(absent.succeeded());

  // What the program printed before it failed is kept, and its exit code comes back unchanged.
  const ToolRun failing = run_tool({"sh", "-c", "printf partial; exit 3"}, std::chrono::seconds(5));
  EXPECT_EQ(failing.exit_code, 3);
  EXPECT_EQ(failing.output, "partial");
  EXPECT_FALSE(failing.succeeded());
}

}  // namespace
}  // namespace vemo::cloud::main::recordings
