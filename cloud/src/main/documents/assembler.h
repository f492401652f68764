#pragma once
// The drafting engine: fills a template's sections from the case facts, deterministically. A fact it
// cannot find becomes a 【待补：…】 placeholder with a PLACEHOLDER_PRESENT warning; the statutes it cites
// are named in the text and listed by chunk id in `sourceIds`.

#include <string>
#include <string_view>

#include "core/http.h"
#include "main/documents/case_facts.h"

namespace vemo::cloud::main::documents {

// One template section filled in `render_mode`, with `generatedBy` "assembler" and its validation.
json assemble_section(const json& template_section, std::string_view render_mode, const CaseFacts& facts);

// Sets `validation` and `validationIssues` from the content: placeholders warn, an empty section fails.
void validate_section(json& section);

// {id, kind "law", title, articleNo, text} of each statute, as sources.updated carries them.
json sources_of(const CaseFacts& facts);

}  // namespace vemo::cloud::main::documents
