#pragma once
// What the service reads out of a material's text, deterministically: its category among the 28, a
// summary of its leading sentences, key elements found by pattern (amounts, dates, ID and case numbers,
// courts, labelled parties), the dated sentences as a timeline and the clauses worth a second look.

#include <array>
#include <string>
#include <string_view>

#include "core/json.h"

namespace vemo::cloud::main {

// The material categories, in the order the client lists them; "其他" last.
extern const std::array<const char*, 28> kMaterialCategories;
bool is_material_category(std::string_view text);

struct MaterialAnalysis {
  std::string category;
  std::string summary;
  json overview;  // {keyElements: {kind: [{text}]}, timeline: [{date, text}], notableClauses: [{title, text}]}
};

MaterialAnalysis analyse_material(std::string_view filename, std::string_view text);

std::string category_of(std::string_view filename, std::string_view text);
std::string summary_of(std::string_view text);  // at most 80 characters
json key_elements_of(std::string_view text);
json timeline_of(std::string_view text);
json notable_clauses_of(std::string_view text);

}  // namespace vemo::cloud::main
