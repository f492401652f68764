#pragma once
// The shipped template library (data/templates/*.json): one file per template, the same for every tenant.
// A template names its form, stance, domain and the causes it is bound to, and defines the sections a
// document of it has, with the content kind of each section in either render mode.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"

namespace vemo::cloud::main::documents {

struct TemplateQuery {
  std::optional<std::string> form;
  std::optional<std::string> stance;
  std::optional<std::string> domain;
};

// The listed templates matching the query, in library order.
std::vector<const json*> find_templates(const TemplateQuery& query);
// A template by id, listed or not; with a version only that version. nullptr when there is none.
const json* find_template(std::string_view id, std::optional<int64_t> version = std::nullopt);
// The library record the web client lists (the file without its definition).
json template_record(const json& tmpl);
// [{form, label, stances}] of the listed templates, in library order.
json form_entries();
// The template that fits best: same form and stance, bound to the cause before general ones, a domain of
// the case type before the others. nullptr when no template has that form and stance.
const json* resolve_template(std::string_view form, std::string_view stance, std::string_view cause_code,
                             std::string_view case_type);

// The content kind of a template section in a render mode ("elements" or "narrative").
std::string section_kind(const json& section, std::string_view render_mode);

}  // namespace vemo::cloud::main::documents
