#pragma once
// Handlers of a matter's execution ledger, under /matters/{matterId}/execution.

#include "core/http.h"

namespace vemo::cloud::main {

// Titles of execution (title_handlers.cpp).
Response list_execution_titles(Request& r);
Response create_execution_title(Request& r);
Response update_execution_title(Request& r);
Response delete_execution_title(Request& r);

// Obligations (obligation_handlers.cpp).
Response list_execution_obligations(Request& r);
Response create_execution_obligation(Request& r);
Response update_execution_obligation(Request& r);
Response delete_execution_obligation(Request& r);
Response recalc_execution_obligation(Request& r);

// Repayments and the settlement (repayment_handlers.cpp).
Response list_execution_repayments(Request& r);
Response create_execution_repayment(Request& r);
Response delete_execution_repayment(Request& r);
Response execution_summary(Request& r);

}  // namespace vemo::cloud::main
