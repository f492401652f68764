/*
 * Lists the calculators and runs one by id. Only the id and the presence of an `inputs` object are
 * checked here; the inputs themselves are left to the calculator.
 */
#include "core/errors.h"
#include "main/calculators/calculators.h"
#include "main/handlers.h"

namespace vemo::cloud::main {

Response list_calculators(Request&) { return Response::of({{"entries", calculator_entries()}}); }

Response run_calculator(Request& r) {
  const std::string& id = r.param("calculatorId");
  if (!has_calculator(id)) throw errors::not_found();
  const json& body = r.body_json();
  auto inputs = body.find("inputs");
  // `find` gives `end()` for a body that is not an object, so an array or a bare number is refused
  // here too.
  if (inputs == body.end() || !inputs->is_object()) {
    ApiError e = errors::of(400, "VALIDATION_FAILED", "请求缺少计算输入", "inputs");
    e.details = json::array({{{"field", "inputs"}, {"message", "请求缺少计算输入"}}});
    throw e;
  }
  return Response::of(run_calculator(id, *inputs).to_json());
}

}  // namespace vemo::cloud::main
