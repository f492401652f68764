#pragma once
// The background work on a file, started from handlers on the main context: recognition of its text
// (one worker of its own, so sign-ins never wait behind it), then the analysis shared by its materials,
// then each material's question-answering index. Results are written back on the main context.

#include <string>

#include "core/context.h"
#include "main/files/files.h"

namespace vemo::cloud::main {

// Queues recognition unless it runs or has completed; a failed one runs again.
void request_recognition(Context& ctx, const StoredFile& file);
// Starts the file's analysis (after recognition when its text is not there yet) unless one runs or,
// without `force`, one has completed; a failed one runs again. Never recognises a completed file again.
void request_analysis(Context& ctx, const StoredFile& file, bool force);
// Chunks one material's text for retrieval, when its file's analysis has completed.
void request_index(Context& ctx, const std::string& material_id, const StoredFile& file);

}  // namespace vemo::cloud::main
