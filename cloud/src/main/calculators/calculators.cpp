/*
 * A fixed table maps each id to its function, and running one is a linear lookup that throws
 * not-found when nothing matches. The catalogue entries come separately from shipped JSON, so an
 * id must stand in both places to be listed and runnable. Amounts stay in fen until the result is
 * turned into JSON.
 */
#include "main/calculators/calculators.h"

#include "core/errors.h"
#include "core/shipped.h"
#include "main/calculators/money.h"

namespace vemo::cloud::main {

namespace {
struct Calculator {
  const char* id;
  CalculatorResult (*run)(const json&);
};
const Calculator kCalculators[] = {
    {"interest", calculate_interest},
    {"personal-injury", calculate_personal_injury},
    {"loans-total", calculate_loans_total},
};
}  // namespace

json CalculatorResult::to_json() const {
  json out = {{"result", yuan_value(result_fen)}, {"steps", steps}};
  // An absent breakdown leaves the key out, while an empty one is written as [], as LPR interest
  // over zero days gives.
  if (breakdown) {
    json rows = json::array();
    for (const BreakdownRow& row : *breakdown) {
      json r = {{"label", row.label}, {"amount", yuan_value(row.amount_fen)}};
      if (!row.note.empty()) r["note"] = row.note;
      rows.push_back(std::move(r));
    }
    out["breakdown"] = std::move(rows);
  }
  return out;
}

const json& calculator_entries() {
  static const json kEntries = shipped_json("calculators.json").at("entries");
  return kEntries;
}

bool has_calculator(std::string_view id) {
  for (const Calculator& c : kCalculators) {
    if (id == c.id) return true;
  }
  return false;
}

CalculatorResult run_calculator(std::string_view id, const json& inputs) {
  for (const Calculator& c : kCalculators) {
    if (id == c.id) return c.run(inputs);
  }
  throw errors::not_found();
}

}  // namespace vemo::cloud::main
