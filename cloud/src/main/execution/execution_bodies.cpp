#include "main/execution/execution_bodies.h"

#include <cmath>

#include "core/body.h"
#include "core/util.h"
#include "main/field_errors.h"

namespace vemo::cloud::main {

namespace {
constexpr double kMaxYuan = 1e12;

// A text that may be null or blank (stored as null).
json optional_line(Fields& f, const json& body, const char* key, size_t max_chars) {
  if (!body.contains(key) || body[key].is_null()) return nullptr;
  auto v = f.line(key, false, max_chars);
  return v && !v->empty() ? json(*v) : json(nullptr);
}

json optional_date(Fields& f, const json& body, const char* key) {
  if (!body.contains(key) || body[key].is_null()) return nullptr;
  auto v = f.date(key, false);
  return v ? json(*v) : json(nullptr);
}

// An amount in yuan with at most two decimals; null when absent.
json amount(Fields& f, const json& body, const char* key, bool required, bool positive, const std::string& name) {
  if (!body.contains(key) || body[key].is_null()) {
    if (required) f.add(name, "Required");
    return nullptr;
  }
  const json& v = body[key];
  if (!v.is_number()) {
    f.add(name, "Expected number");
    return nullptr;
  }
  double yuan = v.get<double>();
  if (!std::isfinite(yuan) || yuan < 0 || (positive && yuan <= 0) || yuan > kMaxYuan) {
    f.add(name, positive ? "金额须大于 0" : "金额不能为负数");
    return nullptr;
  }
  if (std::fabs(yuan * 100 - std::round(yuan * 100)) > 1e-6) {
    f.add(name, "金额最多保留两位小数");
    return nullptr;
  }
  return v;
}

json interest_spec(Fields& f, const json& body) {
  if (!body.contains("interestSpec") || body["interestSpec"].is_null()) return {{"kind", "none"}};
  const json& spec = body["interestSpec"];
  if (!spec.is_object()) {
    f.add("interestSpec", "Expected object");
    return nullptr;
  }
  Fields inner(spec, "interestSpec");
  auto kind = inner.one_of("kind", {"none", "fixed", "lpr"}, true);
  json out = {{"kind", kind.value_or("none")}};
  if (kind == "fixed" || kind == "lpr") {
    const char* key = *kind == "fixed" ? "annualRatePercent" : "multiple";
    json value = amount(inner, spec, key, true, true, std::string("interestSpec.") + key);
    if (value.is_number() && value.get<double>() > (*kind == "fixed" ? 100.0 : 10.0)) {
      inner.add(std::string("interestSpec.") + key, *kind == "fixed" ? "年利率不能超过 100%" : "LPR 倍数不能超过 10");
    }
    out[key] = value;
    auto from = inner.date("from", true);
    out["from"] = from ? json(*from) : json(nullptr);
    json to = optional_date(inner, spec, "to");
    if (from && to.is_string() && to.get<std::string>() < *from) inner.add("interestSpec.to", "截止日不能早于起算日");
    if (to.is_string()) out["to"] = to;
  }
  take_problems(f, inner);
  return out;
}

// The editable keys of an obligation of `kind`.
void editable(Fields& f, const json& body, const std::string& kind, json& out) {
  auto description = f.line("description", true, 500);
  out["description"] = description ? json(*description) : json(nullptr);
  auto status = f.one_of("status", {"open", "settled", "terminated"}, false);
  out["status"] = status.value_or("open");
  out["delayFrom"] = kind == "monetary" ? optional_date(f, body, "delayFrom") : json(nullptr);
  if (kind == "monetary") {
    out["principal"] = amount(f, body, "principal", true, true, "principal");
    json fees = amount(f, body, "fees", false, false, "fees");
    out["fees"] = fees.is_null() ? json(0) : fees;
    out["interestSpec"] = interest_spec(f, body);
  } else {
    out["principal"] = nullptr;
    out["fees"] = nullptr;
    out["interestSpec"] = {{"kind", "none"}};
  }
}
}  // namespace

json title_data(const json& body, const json& current) {
  Fields f(body);
  json out = current.is_object() ? current : json{{"kind", "judgment"}, {"docNo", nullptr}, {"issuedBy", nullptr},
                                                  {"effectiveAt", nullptr}, {"summary", nullptr},
                                                  {"status", "confirmed"}};
  if (body.contains("kind")) {
    if (auto kind = f.one_of("kind", {"judgment", "ruling", "mediation", "arbitration", "notarized", "other"}, true)) {
      out["kind"] = *kind;
    }
  }
  if (body.contains("docNo")) out["docNo"] = optional_line(f, body, "docNo", 100);
  if (body.contains("issuedBy")) out["issuedBy"] = optional_line(f, body, "issuedBy", 100);
  if (body.contains("effectiveAt")) out["effectiveAt"] = optional_date(f, body, "effectiveAt");
  if (body.contains("summary")) out["summary"] = optional_line(f, body, "summary", 500);
  if (body.contains("status")) {
    if (auto status = f.one_of("status", {"confirmed", "void"}, true)) out["status"] = *status;
  }
  f.check();
  return out;
}

json new_obligation_data(const json& body) {
  Fields f(body);
  auto title_id = f.line("titleId", true, 64);
  auto kind = f.one_of("kind", {"monetary", "non_monetary"}, true);
  json out = {{"titleId", title_id.value_or("")}, {"kind", kind.value_or("monetary")}};
  editable(f, body, kind.value_or("monetary"), out);
  f.check();
  return out;
}

json changed_obligation_data(const json& body, const json& current) {
  Fields f(body);
  json out = {{"titleId", current.at("titleId")}, {"kind", current.at("kind")}};
  editable(f, body, current.at("kind").get<std::string>(), out);
  f.check();
  return out;
}

json repayment_data(const json& body) {
  Fields f(body);
  auto obligation_id = f.line("obligationId", true, 64);
  auto paid_at = f.date("paidAt", true);
  json value = amount(f, body, "amount", true, true, "amount");
  json note = optional_line(f, body, "note", 200);
  f.check();
  return {{"obligationId", *obligation_id}, {"paidAt", *paid_at}, {"amount", value}, {"note", note},
          {"allocation", {{"fees", 0}, {"interest", 0}, {"principal", 0}}}};
}

}  // namespace vemo::cloud::main
