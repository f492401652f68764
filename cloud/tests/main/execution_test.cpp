// The execution ledger: the settlement computed by hand, and the routes that keep titles, obligations and
// repayments of a case in execution.

#include <gtest/gtest.h>

#include <string>

#include "core/util.h"
#include "harness.h"
#include "main/execution/ledger.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

int64_t day(const char* iso) { return *day_number(iso); }

struct LedgerRow {
  const char* name;
  main::ObligationTerms terms;
  std::vector<main::Payment> payments;
  const char* as_of;
  std::vector<main::Allocation> allocations;
  main::Balance balance;  // the paid sums and what is outstanding
};

class SettlementByHand : public ::testing::TestWithParam<LedgerRow> {};

TEST_P(SettlementByHand, AllocatesAndSettlesToTheFen) {
  const LedgerRow& row = GetParam();
  main::Ledger l = main::settle(row.terms, row.payments, day(row.as_of));
  ASSERT_EQ(l.allocations.size(), row.allocations.size());
  for (size_t i = 0; i < row.allocations.size(); ++i) {
    EXPECT_EQ(l.allocations[i].fees, row.allocations[i].fees) << i;
    EXPECT_EQ(l.allocations[i].interest, row.allocations[i].interest) << i;
    EXPECT_EQ(l.allocations[i].principal, row.allocations[i].principal) << i;
  }
  const main::Balance& b = l.balance;
  EXPECT_EQ(b.principal, row.balance.principal);
  EXPECT_EQ(b.interest, row.balance.interest);
  EXPECT_EQ(b.accrued_interest, row.balance.accrued_interest);
  EXPECT_EQ(b.fees, row.balance.fees);
  EXPECT_EQ(b.paid_principal, row.balance.paid_principal);
  EXPECT_EQ(b.paid_interest, row.balance.paid_interest);
  EXPECT_EQ(b.paid_fees, row.balance.paid_fees);
}

main::ObligationTerms fixed(int64_t principal, int64_t fees, int64_t rate, const char* from, const char* to = nullptr) {
  main::ObligationTerms t{principal, fees, {rate, day(from), std::nullopt}, std::nullopt};
  if (to) t.interest.to_day = day(to);
  return t;
}

main::ObligationTerms delayed(int64_t principal, const char* from) {
  main::ObligationTerms t{principal, 0, {}, day(from)};
  return t;
}

const main::ObligationTerms kSixPercent = fixed(10000000, 200000, 600000000, "2025-01-01");

INSTANTIATE_TEST_SUITE_P(
    Rows, SettlementByHand,
    ::testing::Values(
        // 60 days: 100,000 × 6 % × 60 / 365 = 986.30; 10,000 pays 2,000 fees, 986.30 interest, 7,013.70.
        LedgerRow{"fixed", kSixPercent, {{day("2025-03-02"), 1000000}}, "2025-03-02",
                  {{200000, 98630, 701370}}, {9298630, 0, 0, 0, 701370, 98630, 200000}},
        // The same debt a month later: interest runs on the 92,986.30 left (31 days: 473.85).
        LedgerRow{"fixed-later", kSixPercent, {{day("2025-03-02"), 1000000}}, "2025-04-02",
                  {{200000, 98630, 701370}}, {9298630, 0, 47385, 0, 701370, 98630, 200000}},
        // A repayment after the settlement day is allocated but not counted in the settlement.
        LedgerRow{"before-payment", kSixPercent, {{day("2025-03-02"), 1000000}}, "2025-02-01",
                  {{200000, 98630, 701370}}, {10000000, 0, 50959, 200000, 0, 0, 0}},
        // Interest stops on its end date: 30 days, 493.15.
        LedgerRow{"fixed-with-end", fixed(10000000, 0, 600000000, "2025-01-01", "2025-01-31"), {}, "2025-03-02",
                  {}, {10000000, 0, 49315, 0, 0, 0, 0}},
        // 0.0175 % a day: 10 days on 50,000 = 87.50; then 20 days on 40,087.50 = 140.31.
        LedgerRow{"delayed", delayed(5000000, "2025-01-01"), {{day("2025-01-11"), 1000000}}, "2025-01-31",
                  {{0, 8750, 991250}}, {4008750, 0, 14031, 0, 991250, 8750, 0}},
        // Payments count in paidAt order, whatever order they were registered in; an overpayment stays
        // unallocated.
        LedgerRow{"order-and-overpayment", fixed(100000, 5000, 0, "2025-01-01"),
                  {{day("2025-02-01"), 200000}, {day("2025-01-15"), 3000}}, "2025-03-01",
                  {{2000, 0, 100000}, {3000, 0, 0}}, {0, 0, 0, 0, 100000, 0, 5000}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

// ---- over HTTP ----

std::string x_path(const std::string& matter, const std::string& rest) { return "/matters/" + matter + "/execution" + rest; }

json created(Stand& s, const Account& a, const std::string& path, const json& body) {
  Reply r = main_call(s, a, "POST", path, body);
  EXPECT_EQ(r.status, 201) << path << " " << r.body;
  return r.data();
}

TEST(ExecutionLedger, OnlyForACaseInExecution) {
  Stand s;
  Account a = s.account("ex-closed@example.cn");
  std::string civil = make_matter(s, a, "张三诉李四");
  for (const char* rest : {"/titles", "/obligations", "/repayments", "/summary"}) {
    Reply r = main_call(s, a, "GET", x_path(civil, rest));
    EXPECT_EQ(r.status, 422) << rest;
    EXPECT_EQ(r.data()["code"], "NOT_EXECUTION_MATTER") << rest;
  }
  Reply write = main_call(s, a, "POST", x_path(civil, "/titles"), {{"kind", "judgment"}});
  EXPECT_EQ(write.data()["code"], "NOT_EXECUTION_MATTER");

  // A civil case whose latest stage is enforcement opens it.
  Reply applied = main_call(s, a, "POST", "/matters/" + civil + "/events",
                            {{"type", "enforcement_applied"}, {"occurredAt", "2026-03-01"}, {"payload", {{"court", "某区人民法院"}}}});
  ASSERT_LT(applied.status, 300) << applied.body;
  EXPECT_EQ(main_call(s, a, "GET", x_path(civil, "/titles")).status, 200);

  Account other = s.account("ex-other@example.cn");
  std::string theirs = make_matter(s, other, "执行案", {{"caseType", "execution"}});
  EXPECT_EQ(main_call(s, a, "GET", x_path(theirs, "/titles")).status, 404);
}

TEST(ExecutionLedger, SettlesTheHandComputedCase) {
  Stand s;
  Account a = s.account("ex-ledger@example.cn");
  set_now(s, "2025-03-02T04:00:00Z");
  std::string m = make_matter(s, a, "王五申请执行赵六", {{"caseType", "execution"}});
  json title = created(s, a, x_path(m, "/titles"),
                       {{"kind", "judgment"}, {"docNo", " (2024)京0105民初889号 "}, {"effectiveAt", "2024-12-01"}});
  EXPECT_EQ(title["docNo"], "(2024)京0105民初889号");
  EXPECT_EQ(title["status"], "confirmed");
  EXPECT_TRUE(title["issuedBy"].is_null());
  json o = created(s, a, x_path(m, "/obligations"),
                   {{"titleId", title["id"]},
                    {"kind", "monetary"},
                    {"description", "支付货款"},
                    {"principal", 100000},
                    {"fees", 2000},
                    {"interestSpec", {{"kind", "fixed"}, {"annualRatePercent", 6}, {"from", "2025-01-01"}}}});
  EXPECT_EQ(o["status"], "open");
  json rp = created(s, a, x_path(m, "/repayments"),
                    {{"obligationId", o["id"]}, {"paidAt", "2025-03-02"}, {"amount", 10000}, {"note", "法院划扣"}});
  EXPECT_EQ(rp["allocation"], json({{"fees", 2000.0}, {"interest", 986.3}, {"principal", 7013.7}}));

  Reply summary = main_call(s, a, "GET", x_path(m, "/summary"));
  ASSERT_EQ(summary.status, 200) << summary.body;
  json d = summary.data();
  EXPECT_EQ(d["asOf"], "2025-03-02");  // today in China
  EXPECT_EQ(d["totals"], json({{"principal", 92986.3}, {"interest", 0.0}, {"fees", 0.0}, {"paid", 10000.0},
                               {"total", 92986.3}}));
  ASSERT_EQ(d["obligations"].size(), 1u);
  EXPECT_EQ(d["obligations"][0]["obligation"]["id"], o["id"]);
  EXPECT_EQ(d["obligations"][0]["balance"]["paidInterest"], 986.3);

  Reply later = main_call(s, a, "GET", x_path(m, "/summary?asOf=2025-04-02"));
  EXPECT_EQ(later.data()["totals"]["interest"], 473.85);
  EXPECT_EQ(main_call(s, a, "GET", x_path(m, "/summary?asOf=2025-02-30")).status, 400);

  // The title cannot go while it holds an obligation.
  Reply refused = main_call(s, a, "DELETE", x_path(m, "/titles/" + title["id"].get<std::string>()));
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.data()["message"], "该执行依据下还有执行标的，先删除执行标的");

  // A deleted obligation's repayments stay listed and leave the totals.
  EXPECT_EQ(main_call(s, a, "DELETE", x_path(m, "/obligations/" + o["id"].get<std::string>())).status, 204);
  json listed = main_call(s, a, "GET", x_path(m, "/repayments")).data()["repayments"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], rp["id"]);
  EXPECT_EQ(main_call(s, a, "GET", x_path(m, "/summary")).data()["totals"]["paid"], 0.0);
  EXPECT_EQ(main_call(s, a, "DELETE", x_path(m, "/titles/" + title["id"].get<std::string>())).status, 204);
  EXPECT_EQ(main_call(s, a, "GET", x_path(m, "/titles")).data()["titles"], json::array());
}

TEST(ExecutionLedger, ObligationChangeReplacesItsEditableFieldsAndRecalcReallocates) {
  Stand s;
  Account a = s.account("ex-edit@example.cn");
  std::string m = make_matter(s, a, "执行", {{"caseType", "execution"}});
  json title = created(s, a, x_path(m, "/titles"), {{"kind", "mediation"}});
  json o = created(s, a, x_path(m, "/obligations"),
                   {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "返还借款"}, {"principal", 5000},
                    {"fees", 500}, {"delayFrom", "2025-01-01"}});
  json rp = created(s, a, x_path(m, "/repayments"), {{"obligationId", o["id"]}, {"paidAt", "2025-01-01"}, {"amount", 1000}});
  EXPECT_EQ(rp["allocation"], json({{"fees", 500.0}, {"interest", 0.0}, {"principal", 500.0}}));

  // Fees left out of the change are cleared, and so are the delay date and the interest terms.
  std::string path = x_path(m, "/obligations/" + o["id"].get<std::string>());
  Reply changed = main_call(s, a, "PATCH", path,
                            {{"titleId", "another"}, {"kind", "non_monetary"}, {"description", "返还借款本金"},
                             {"principal", 5000}, {"status", "open"}});
  ASSERT_EQ(changed.status, 200) << changed.body;
  json c = changed.data();
  EXPECT_EQ(c["titleId"], title["id"]);
  EXPECT_EQ(c["kind"], "monetary");
  EXPECT_EQ(c["fees"], 0);
  EXPECT_TRUE(c["delayFrom"].is_null());
  EXPECT_EQ(c["interestSpec"], json({{"kind", "none"}}));
  // The stored allocation waits for a recalculation.
  EXPECT_EQ(main_call(s, a, "GET", x_path(m, "/repayments")).data()["repayments"][0]["allocation"]["fees"], 500.0);
  EXPECT_EQ(main_call(s, a, "POST", path + "/recalc").status, 200);
  EXPECT_EQ(main_call(s, a, "GET", x_path(m, "/repayments")).data()["repayments"][0]["allocation"],
            json({{"fees", 0.0}, {"interest", 0.0}, {"principal", 1000.0}}));

  // A monetary obligation keeps needing its principal; a settled one takes no repayment.
  Reply no_principal = main_call(s, a, "PATCH", path, {{"description", "返还借款"}});
  EXPECT_EQ(no_principal.status, 400);
  EXPECT_EQ(no_principal.data()["field"], "principal");
  ASSERT_EQ(main_call(s, a, "PATCH", path, {{"description", "返还借款"}, {"principal", 5000}, {"status", "settled"}}).status, 200);
  Reply closed = main_call(s, a, "POST", x_path(m, "/repayments"),
                           {{"obligationId", o["id"]}, {"paidAt", "2025-02-01"}, {"amount", 10}});
  EXPECT_EQ(closed.status, 400);
  EXPECT_EQ(closed.data()["field"], "obligationId");
}

TEST(ExecutionLedger, LprInterestIsTheMultipleOfTheRateInForceOnItsStart) {
  Stand s;
  Account a = s.account("ex-lpr@example.cn");
  std::string m = make_matter(s, a, "执行", {{"caseType", "execution"}});
  json title = created(s, a, x_path(m, "/titles"), {{"kind", "arbitration"}});
  created(s, a, x_path(m, "/obligations"),
          {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "支付借款"}, {"principal", 100000},
           {"interestSpec", {{"kind", "lpr"}, {"multiple", 4}, {"from", "2025-01-01"}}}});
  created(s, a, x_path(m, "/obligations"),
          {{"titleId", title["id"]}, {"kind", "non_monetary"}, {"description", "腾退房屋"}, {"principal", 1}});
  // 4 × 3.1 % (the quote of 2024-10-21) = 12.4 % for 181 days, though the quote changed on 2025-05-20.
  json d = main_call(s, a, "GET", x_path(m, "/summary?asOf=2025-07-01")).data();
  EXPECT_EQ(d["totals"]["interest"], 6149.04);
  EXPECT_EQ(d["totals"]["total"], 106149.04);
  EXPECT_EQ(d["obligations"].size(), 1u);  // an act to perform has no money balance
  json listed = main_call(s, a, "GET", x_path(m, "/obligations")).data()["obligations"];
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(listed[1]["principal"].is_null());
}

TEST(ExecutionLedger, RefusesMalformedBodies) {
  Stand s;
  Account a = s.account("ex-bad@example.cn");
  std::string m = make_matter(s, a, "执行", {{"caseType", "execution"}});
  json title = created(s, a, x_path(m, "/titles"), json::object());
  struct Bad {
    const char* path;
    json body;
    const char* field;
  };
  const Bad rows[] = {
      {"/titles", {{"kind", "verdict"}}, "kind"},
      {"/titles", {{"effectiveAt", "2025-13-01"}}, "effectiveAt"},
      {"/obligations", {{"titleId", "missing"}, {"kind", "monetary"}, {"description", "x"}, {"principal", 1}}, "titleId"},
      {"/obligations", {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "x"}, {"principal", 0}}, "principal"},
      {"/obligations", {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "x"}, {"principal", 1.005}}, "principal"},
      {"/obligations", {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "x"}, {"principal", 1}, {"fees", -1}}, "fees"},
      {"/obligations", {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", " "}, {"principal", 1}}, "description"},
      {"/obligations",
       {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "x"}, {"principal", 1},
        {"interestSpec", {{"kind", "fixed"}, {"annualRatePercent", 0}, {"from", "2025-01-01"}}}},
       "interestSpec.annualRatePercent"},
      {"/obligations",
       {{"titleId", title["id"]}, {"kind", "monetary"}, {"description", "x"}, {"principal", 1},
        {"interestSpec", {{"kind", "lpr"}, {"multiple", 1}}}},
       "interestSpec.from"},
      {"/repayments", {{"obligationId", "missing"}, {"paidAt", "2025-01-01"}, {"amount", 1}}, "obligationId"},
      {"/repayments", {{"obligationId", "missing"}, {"paidAt", "2025-01-01"}, {"amount", "1"}}, "amount"},
  };
  for (const Bad& row : rows) {
    Reply r = main_call(s, a, "POST", x_path(m, row.path), row.body);
    EXPECT_EQ(r.status, 400) << row.body << " " << r.body;
    EXPECT_EQ(r.data()["field"], row.field) << row.body << " " << r.body;
  }
  EXPECT_EQ(main_call(s, a, "GET", x_path(m, "/obligations")).data()["obligations"], json::array());
}

}  // namespace
}  // namespace vemo::cloud::testing
