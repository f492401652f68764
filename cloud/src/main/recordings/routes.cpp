#include "main/recordings/routes.h"

#include "main/recordings/handlers.h"

namespace vemo::cloud::main::recordings {

namespace {
const RouteEntry kTable[] = {
    {"GET", "/tenants/{tenantId}/intake-recordings", Access::member, list_recordings},
    {"POST", "/tenants/{tenantId}/intake-recordings", Access::member, create_recording_handler},
    {"GET", "/tenants/{tenantId}/intake-recordings/{recordingId}", Access::member, get_recording_handler},
    {"DELETE", "/tenants/{tenantId}/intake-recordings/{recordingId}", Access::member, discard_recording},
    {"POST", "/tenants/{tenantId}/intake-recordings/{recordingId}/segments", Access::member, add_segment},
    {"POST", "/tenants/{tenantId}/intake-recordings/{recordingId}/finish", Access::member, finish_recording},
    {"POST", "/tenants/{tenantId}/intake-recordings/{recordingId}/retry", Access::member, retry_recording},
    {"POST", "/tenants/{tenantId}/intake-recordings/{recordingId}/segments/{index}/retry", Access::member, retry_segment},
    {"GET", "/tenants/{tenantId}/intake-recordings/{recordingId}/segments/{index}/audio-url", Access::member,
     segment_audio_url},
    {"POST", "/tenants/{tenantId}/intake-recordings/{recordingId}/reextract", Access::member, reextract_recording},
    {"POST", "/tenants/{tenantId}/intake-recordings/{recordingId}/confirm", Access::member, confirm_recording_handler},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::main::recordings
