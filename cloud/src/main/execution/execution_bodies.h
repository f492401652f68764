#pragma once
// The request bodies of the execution ledger, checked and turned into what a record stores. Problems are
// raised together as VALIDATION_FAILED.

#include "core/http.h"

namespace vemo::cloud::main {

// {kind, docNo, issuedBy, effectiveAt, summary, status}: a key left out keeps `current`'s value (or the
// default of a new title).
json title_data(const json& body, const json& current);
// A new obligation: {titleId, kind, description, delayFrom, principal, fees, interestSpec, status}.
json new_obligation_data(const json& body);
// A change replaces every editable key (description, delayFrom, principal, fees, interestSpec, status); a key
// left out is cleared. Title and kind stay.
json changed_obligation_data(const json& body, const json& current);
// {obligationId, paidAt, amount, note}.
json repayment_data(const json& body);

}  // namespace vemo::cloud::main
