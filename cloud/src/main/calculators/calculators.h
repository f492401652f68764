#pragma once
// The service's calculators: their catalogue (data/calculators.json) and what each computes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"

namespace vemo::cloud::main {

struct BreakdownRow {
  std::string label;
  std::string note;  // empty: none
  int64_t amount_fen = 0;
};

struct CalculatorResult {
  int64_t result_fen = 0;
  std::vector<std::string> steps;
  std::optional<std::vector<BreakdownRow>> breakdown;
  json to_json() const;  // {result, steps, breakdown?}, amounts in yuan
};

const json& calculator_entries();  // [{id, label, basis, inputSchema}]
bool has_calculator(std::string_view id);
// Runs a catalogued calculator; inputs it cannot use raise VALIDATION_FAILED (calculator_inputs.h).
CalculatorResult run_calculator(std::string_view id, const json& inputs);

// The computations, one file each.
CalculatorResult calculate_interest(const json& inputs);
CalculatorResult calculate_personal_injury(const json& inputs);
CalculatorResult calculate_loans_total(const json& inputs);

}  // namespace vemo::cloud::main
