#pragma once
// Drafting runs: the whole document (draft, redraft) or one section (revise), written deterministically
// by the assembler and played out paced — `Options::drafting_step_ms` per event, about a second per
// section — on the run-event log, so streaming and stopping can be seen. A run is a record of kind
// "drafting_run" in the document's container, its id also its id in the log. The new version is
// committed (authorKind ai) before run.finished; locked sections are kept as they were.

#include <optional>
#include <string>

#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main::documents {

inline constexpr const char* kDraftingRunKind = "drafting_run";

struct DraftingRequest {
  std::optional<std::string> section_key;  // revise one section; otherwise the whole document
  std::string instruction;                 // a revise's instruction, or a redraft's instructions
};

// The template's sections filled from the case in `render_mode`; the locked sections of `current` are kept
// when their kind fits the mode. `sources` receives the statutes quoted.
json assembled_sections(Context& ctx, const std::string& tenant_id, const Record& doc, const json& tmpl,
                        const std::string& render_mode, const json& current, json* sources = nullptr);

// Marks the document's drafting requested and starts the run; returns the document as updated.
Record start_drafting(Context& ctx, const std::string& tenant_id, const Record& doc, const DraftingRequest& request,
                      std::optional<int64_t> expected_version = std::nullopt);
// The document's run with that id; 404 otherwise.
Record get_drafting_run(Context& ctx, const std::string& tenant_id, const Record& doc, const std::string& run_id);
// Ends a live run as failed RUN_CANCELLED, keeping the current version; a finished run stays.
void stop_drafting(Context& ctx, const std::string& tenant_id, const Record& doc, const Record& run);

}  // namespace vemo::cloud::main::documents
