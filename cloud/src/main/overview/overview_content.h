#pragma once
// The case overview assembled from what the case holds, never invented: the summary from the matter, its
// parties and each material's first sentence cited as [M n] (n = the material's number in the case); claims
// and defences from passages labelled 诉讼请求 and 答辩意见; issues from the cause's checklist (shipped
// data), each with the materials that its categories and keywords point to; risks from overdue and
// preservation tasks; missing facts from a checklist.

#include <string>

#include "core/context.h"
#include "main/overview/case_inputs.h"

namespace vemo::cloud::main {

// A material's number, category and recognised text.
struct CaseMaterial {
  int number = 0;
  std::string title;
  std::string category;
  std::string text;
};
std::vector<CaseMaterial> case_materials(Context& ctx, const std::string& tenant_id, const CaseInputs& in);

// {paragraphs, issues, evidenceMap, missingFacts}; paragraphs {key, sourceId, title, text, locked, sourceIds}.
json assemble_overview(const CaseInputs& in, const std::vector<CaseMaterial>& materials, const std::string& today);

// Changes exactly when the inputs of the overview change.
std::string overview_input_hash(const CaseInputs& in);

}  // namespace vemo::cloud::main
