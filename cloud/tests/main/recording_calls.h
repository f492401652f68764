#pragma once
// Intake recordings as the web client drives them (segment uploads without confirmation, registration,
// finish, polling), and their media made at run time with ffmpeg and the fixture script.

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_calls.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {

inline void with_recordings(Options& o) {
  o.speech_engine = "tones";
  o.recording_segment_seconds = 6;
}

inline std::string recording_path(const std::string& id = "", const std::string& rest = "") {
  return "/intake-recordings" + (id.empty() ? "" : "/" + id) + rest;
}

// Runs a program (an argument vector, no shell); throws with its error output when it fails.
inline void run_program(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  bool ran = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err, &status,
                          &error);
  std::string message = error ? error->message : (err ? err : "");
  g_clear_error(&error);
  g_free(err);
  if (!ran || !g_spawn_check_wait_status(status, nullptr)) throw std::runtime_error(argv[0] + " failed: " + message);
}

inline std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The interview fixture: a tone with the interview as its subtitle track.
inline std::string interview_mp4(const std::filesystem::path& dir) {
  auto out = dir / "interview.mp4";
  run_program({std::string(VEMO_RECORDING_FIXTURES) + "/make-interview.sh", out.string()});
  return bytes_of(out);
}

// Two seconds of digital silence in an mp4.
inline std::string silent_mp4(const std::filesystem::path& dir) {
  auto out = dir / "silent.mp4";
  run_program({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
               "anullsrc=r=16000:cl=mono", "-t", "2", "-c:a", "aac", out.string()});
  return bytes_of(out);
}

// 16 kHz mono samples as a WAV file.
inline std::string wav_of(const std::vector<int16_t>& samples) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(16000, 4) +
                    le(32000, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4);
  out.append(reinterpret_cast<const char*>(samples.data()), data);
  return out;
}

// A segment's file as the recorder uploads it: credential and form post, no confirmation; its id.
inline std::string upload_segment(Stand& s, const Account& a, const std::string& bytes,
                                  const std::string& type = "video/mp4", const std::string& name = "rec-01.mp4") {
  return posted_file(s, a, name, type, bytes);
}

inline std::string new_recording(Stand& s, const Account& a, const json& matter_id = nullptr) {
  Reply r = main_call(s, a, "POST", recording_path(), {{"matterId", matter_id}});
  if (r.status != 201) throw std::runtime_error("recording not created: " + r.body);
  return r.data()["id"];
}

inline Reply add_segment(Stand& s, const Account& a, const std::string& id, int index, const std::string& file_id) {
  return main_call(s, a, "POST", recording_path(id, "/segments"), {{"index", index}, {"fileId", file_id}});
}

// The recording once `done` holds for it, or after a minute (ffmpeg runs per segment on a loaded machine).
inline json wait_recording(Stand& s, const Account& a, const std::string& id, const std::function<bool(const json&)>& done) {
  return wait_until(s, a, recording_path(id), done, std::chrono::seconds(60));
}

inline bool status_is(const json& r, const char* status) { return r.value("status", "") == status; }

// A recording of the interview fixture, finished and processed into its review.
inline json ready_interview(Stand& s, const Account& a, const std::string& mp4, const json& matter_id = nullptr) {
  std::string id = new_recording(s, a, matter_id);
  Reply added = add_segment(s, a, id, 1, upload_segment(s, a, mp4));
  if (added.status != 201) throw std::runtime_error("segment refused: " + added.body);
  Reply finished = main_call(s, a, "POST", recording_path(id, "/finish"), {{"segmentCount", 1}});
  if (finished.status != 200) throw std::runtime_error("not finished: " + finished.body);
  return wait_recording(s, a, id, [](const json& r) { return !status_is(r, "processing"); });
}

}  // namespace vemo::cloud::testing
