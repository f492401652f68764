/*
 * Declares the endpoints that create, feed, finish, retry, re-extract and confirm a recording.
 * Each takes the request and returns the full response, while a refusal leaves the handler as a
 * thrown error.
 */
#pragma once
// Handlers of the intake recordings (recording_handlers.cpp).

#include "core/http.h"

namespace vemo::cloud::main::recordings {

Response create_recording_handler(Request& r);
Response list_recordings(Request& r);
Response get_recording_handler(Request& r);
Response discard_recording(Request& r);
Response add_segment(Request& r);
Response finish_recording(Request& r);
Response retry_recording(Request& r);
Response retry_segment(Request& r);
Response segment_audio_url(Request& r);
Response reextract_recording(Request& r);
Response confirm_recording_handler(Request& r);

}  // namespace vemo::cloud::main::recordings
