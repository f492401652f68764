#pragma once
// Document sections and their content: the four kinds (prose, list, table, form-fields), the empty
// skeleton of a template, the plain text of a section, the 【待补：…】 placeholders it still holds, and
// the checks on content a client sends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/body.h"
#include "core/http.h"

namespace vemo::cloud::main::documents {

// A section with no content yet: as the template builds it.
json new_section(const std::string& key, const std::string& title, json content);
json empty_content(std::string_view kind);
// One empty section per template section, in template order, each of its kind in `render_mode`.
json skeleton_sections(const json& tmpl, std::string_view render_mode);

std::string kind_of(const json& content);
// The content as lines: prose split at "\n", list items, table rows (cells joined by tabs, empty rows
// left out), form-fields as "label：value" (labels from the template section when it has them).
std::vector<std::string> content_lines(const json& content, const json* template_section = nullptr);
std::string content_text(const json& content, const json* template_section = nullptr);

// The distinct names of the placeholders in a text, in order of first appearance.
std::vector<std::string> placeholder_names(std::string_view text);
// One PLACEHOLDER_PRESENT warning per distinct placeholder of the content.
json placeholder_issues(const json& content);

// Content sent by a client, checked against its kind and limits; `current_kind` is the kind when the
// client sends none. Problems go into `f` under `field`.
std::optional<json> checked_content(Fields& f, const std::string& field, const json& given,
                                    const std::string& current_kind);

// The template's definition of a section, or nullptr.
const json* template_section(const json* tmpl, std::string_view key);

}  // namespace vemo::cloud::main::documents
