// The service's calculators: catalogue, results computed by hand, errors with the input's path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shipped.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// Checks the calculators through the service's HTTP routes: the catalogue, the computed amounts
// and the refusals. Small builders make the input JSON, this helper wraps it under inputs and
// posts it to the calculator named by id, and the tests read the reply. Results and refusals are
// driven by tables, each instantiated once per calculator, so a new case is normally one more row.
// Refusal rows start from a valid input and spoil one field, which is why the shared base inputs
// must themselves stay acceptable.
Reply run(Stand& s, const Account& a, const std::string& id, const json& inputs) {
  return main_call(s, a, "POST", "/calculators/" + id, {{"inputs", inputs}});
}

// The rate is in percent a year, so 3 means 3 %, not a fraction.
json fixed(double rate) { return {{"kind", "fixed"}, {"annualRate", rate}}; }
// A factor applied to the LPR in force: 1.5 on a quote of 3.45 % gives 5.175 %.
json lpr(double multiple) { return {{"kind", "lpr"}, {"multiple", multiple}}; }

// Leaves capAtFourTimesLpr out, and the calculator then applies the cap: a fixed 15 % from
// 2024-01-01 is computed at 13.8 %. A case that wants the full rate must set the switch to false
// itself.
json interest(double principal, const char* start, const char* end, const json& rate) {
  return {{"principal", principal}, {"startDate", start}, {"endDate", end}, {"rate", rate}};
}

TEST(Calculators, CatalogueDescribesEachCalculatorsInputs) {
  Stand s;
  Account a = s.account("cat@example.cn");
  Reply r = main_call(s, a, "GET", "/calculators");
  ASSERT_EQ(r.status, 200) << r.body;
  json entries = r.data()["entries"];
  // Order matters here as well as content, because the checks after the loop pick entries by
  // index.
  EXPECT_EQ(strings_of(entries, "id"), (std::vector<std::string>{"interest", "personal-injury", "loans-total"}));
  for (const auto& e : entries) {
    SCOPED_TRACE(e["id"].get<std::string>());
    EXPECT_FALSE(e["label"].get<std::string>().empty());
    EXPECT_FALSE(e["basis"].get<std::string>().empty());
    const json& schema = e["inputSchema"];
    EXPECT_EQ(schema["type"], "object");
    // A required key without a matching property would ask for a field that the schema never
    // describes.
    for (const auto& key : schema["required"]) EXPECT_TRUE(schema["properties"].contains(key.get<std::string>())) << key;
    // Every catalogued calculator runs: empty inputs are refused by the calculator, not unknown.
    Reply empty = run(s, a, e["id"], json::object());
    EXPECT_EQ(empty.status, 400) << empty.body;
  }
  EXPECT_EQ(entries[0]["label"], "借款利息（固定利率 / LPR）");
  const json& rate = entries[0]["inputSchema"]["properties"]["rate"];
  EXPECT_FALSE(rate.contains("description"));  // the page's fallback label "利率" shows
  // The position of each alternative is pinned too: fixed first, LPR second.
  EXPECT_EQ(rate["oneOf"][0]["properties"]["kind"]["const"], "fixed");
  EXPECT_EQ(rate["oneOf"][1]["properties"]["kind"]["const"], "lpr");
  const json& injury = entries[1]["inputSchema"]["properties"];
  for (const char* key : {"disability", "death", "dependents"}) EXPECT_FALSE(injury[key].contains("description")) << key;
  EXPECT_EQ(injury["dependents"]["type"], "array");
  // Two bare strings make a JSON array, not a key with its value, and array comparison is
  // sensitive to order.
  EXPECT_EQ(entries[2]["inputSchema"]["required"], json({"endDate", "loans"}));
}

// Every object key in the order it stands, with its path: "entries/0/inputSchema/properties/startDate".
void keys_in_order(const nlohmann::ordered_json& value, const std::string& path, std::vector<std::string>& out) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      // The parent is recorded before its children, so the list is a depth-first walk and a moved
      // key shows up as a difference. Values are not recorded; only keys and their order are
      // compared.
      out.push_back(path + key);
      keys_in_order(item, path + key + "/", out);
    }
  } else if (value.is_array()) {
    // An index goes into the path but adds no line of its own, so an array of plain values leaves
    // no trace in the list.
    for (size_t i = 0; i < value.size(); ++i) keys_in_order(value[i], path + std::to_string(i) + "/", out);
  }
}

TEST(Calculators, CatalogueKeepsTheShippedFieldOrder) {
  Stand s;
  Account a = s.account("order@example.cn");
  Reply r = main_call(s, a, "GET", "/calculators");
  ASSERT_EQ(r.status, 200) << r.body;
  // Parsed again from the raw body because the default json type sorts object keys, which would
  // hide the order this test is about.
  auto wire = nlohmann::ordered_json::parse(r.body);
  std::vector<std::string> sent, shipped;
  keys_in_order(wire.at("entries"), "", sent);
  // The shipped file is the reference, so reordering its fields needs no change to this
  // comparison; the list of labels at the end does pin the first calculator.
  keys_in_order(nlohmann::ordered_json::parse(find_shipped("calculators.json")->bytes).at("entries"), "", shipped);
  EXPECT_EQ(sent, shipped);
  // The form lists the dates as a lawyer reads them: 起息日 before 止息日.
  std::vector<std::string> labels;
  for (const auto& [key, field] : wire["entries"][0]["inputSchema"]["properties"].items()) {
    // A field without a description falls back to its key, which is why the bare word rate stands
    // among the Chinese labels.
    labels.push_back(field.value("description", key));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"本金（元）", "起息日", "止息日", "rate", "超过 4 倍 LPR 的部分不计"}));
}

// One computation with its expected outcome. The name is what a failure prints, and id chooses the
// calculator.
struct Case {
  const char* name;
  const char* id;
  json inputs;
  double result;
  // Where rows are given they add up to result: 2878.15 + 1252.81 + 917.26 = 5048.22. The test
  // compares both but does not add them itself, so a new case has to be checked by hand.
  std::vector<double> rows;  // breakdown amounts; empty: no breakdown
};
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

// Shared by all three calculators; the instantiation prefixes Interest, PersonalInjury and
// LoansTotal keep their cases apart.
class Computed : public ::testing::TestWithParam<Case> {};

TEST_P(Computed, MatchesTheHandComputation) {
  Stand s;
  Account a = s.account("calc@example.cn");
  Reply r = run(s, a, GetParam().id, GetParam().inputs);
  ASSERT_EQ(r.status, 200) << r.body;
  json d = r.data();
  // An exact comparison of doubles, with no tolerance: the service must round to the fen first,
  // since 3008.219… would not equal 3008.22.
  EXPECT_EQ(d["result"].get<double>(), GetParam().result) << r.body;
  // Even the same-day case, whose interest is 0, has to explain itself in at least one step.
  EXPECT_FALSE(d["steps"].empty());
  std::vector<double> rows;
  // A reply without breakdown counts as having no rows, which is what an empty expected list
  // stands for.
  for (const auto& row : d.value("breakdown", json::array())) {
    EXPECT_FALSE(row["label"].get<std::string>().empty());
    rows.push_back(row["amount"].get<double>());
  }
  EXPECT_EQ(rows, GetParam().rows) << r.body;
}

// The one-year LPR in force: 3.45 % from 2023-08-21, 3.35 % from 2024-07-22, 3.10 % from 2024-10-21.
INSTANTIATE_TEST_SUITE_P(
    Interest, Computed,
    ::testing::Values(
        // 2024-01-01 to 2025-01-01 counts 366 days: 100000 × 3 % × 366 / 365 = 3008.219… → 3008.22.
        Case{"FixedThreePercent", "interest", interest(100000, "2024-01-01", "2025-01-01", fixed(3)), 3008.22, {}},
        // 12345.67 × 3.85 % × 30 / 365 = 39.066… → 39.07.
        Case{"FixedOddAmount", "interest", interest(12345.67, "2023-03-01", "2023-03-31", fixed(3.85)), 39.07, {}},
        // 0.50 × 1 % × 365 / 365 = 0.005, an exact half of a fen, rounds up.
        Case{"ExactHalfRoundsUp", "interest", interest(0.5, "2023-01-01", "2024-01-01", fixed(1)), 0.01, {}},
        // Cap 4 × 3.45 % = 13.8 %: 100000 × 13.8 % × 366 / 365 = 13837.808… → 13837.81.
        Case{"FixedCappedAtFourTimesLpr", "interest", interest(100000, "2024-01-01", "2025-01-01", fixed(15)), 13837.81,
             {}},
        // Without the cap: 100000 × 15 % × 366 / 365 = 15041.095… → 15041.10.
        Case{"FixedUncapped", "interest",
             [] {
               json in = interest(100000, "2024-01-01", "2025-01-01", fixed(15));
               // The false has to be explicit: with the key left out, the same 15 % is cut to 13.8
               // % and yields 13837.81.
               in["capAtFourTimesLpr"] = false;
               return in;
             }(),
             15041.10, {}},
        // No LPR is needed without the cap, even before the first quote: 10000 × 6 % × 31 / 365 = 50.958… → 50.96.
        Case{"FixedBeforeLprUncapped", "interest",
             [] {
               json in = interest(10000, "2019-01-01", "2019-02-01", fixed(6));
               // With the cap on, a start date before the first LPR quote is refused, as
               // CapBeforeTheFirstQuote shows, so this case computes only because the switch is
               // off.
               in["capAtFourTimesLpr"] = false;
               return in;
             }(),
             50.96, {}},
        // 1.5 × LPR in three segments (the quote of 2024-02-20 kept the one-year rate, so no split there):
        //   2024-01-01..07-22, 203 days at 5.175 %: 100000 × 5.175 % × 203 / 365 = 2878.150… → 2878.15
        //   2024-07-22..10-21,  91 days at 5.025 %: 100000 × 5.025 % ×  91 / 365 = 1252.808… → 1252.81
        //   2024-10-21..2025-01-01, 72 days at 4.65 %: 100000 × 4.65 % × 72 / 365 = 917.260… → 917.26
        Case{"LprSegments", "interest", interest(100000, "2024-01-01", "2025-01-01", lpr(1.5)), 5048.22,
             {2878.15, 1252.81, 917.26}},
        // 4.5 × LPR exceeds 13.8 % in every segment: 13.8 % × 203, 91 and 72 days → 7675.07, 3440.55, 2722.19.
        Case{"LprCapped", "interest", interest(100000, "2024-01-01", "2025-01-01", lpr(4.5)), 13837.81,
             {7675.07, 3440.55, 2722.19}},
        Case{"SameDay", "interest", interest(100000, "2024-05-01", "2024-05-01", lpr(1)), 0, {}}));

// The percentage is 110 − 10 × grade, so grades 1, 5 and 9 give 100, 60 and 20 %. Years start at
// 20 and lose one for each year of age over 60; at 80 that would leave 0, and five apply instead.
// Breakdown rows come as main award, funeral, then one row for all dependants together. A
// dependant's share is scaled by the grade for disability but not for death. The region in the
// second case leaves the amount unchanged.
INSTANTIATE_TEST_SUITE_P(
    PersonalInjury, Computed,
    ::testing::Values(
        // Grade 9 scales by 110 − 90 = 20 %: 50000 × 20 years × 20 % = 200000.
        Case{"DisabilityGradeNine", "personal-injury",
             {{"income", 50000}, {"age", 30}, {"disability", {{"grade", 9}}}}, 200000, {200000}},
        // Age 70: 20 − (70 − 60) = 10 years; grade 1 is 100 %: 60000 × 10 = 600000.
        Case{"DisabilityAtSeventy", "personal-injury",
             {{"income", 60000}, {"age", 70}, {"disability", {{"grade", 1}}}, {"region", "北京市"}}, 600000, {600000}},
        // Age 80: five years. 40000 × 5 = 200000; funeral 8000 × 6 = 48000.
        Case{"DeathAtEighty", "personal-injury",
             {{"income", 40000}, {"age", 80}, {"death", {{"averageMonthlyWage", 8000}}}}, 248000, {200000, 48000}},
        // Age 65: 15 years, 50000 × 15 = 750000; funeral 10000 × 6 = 60000. Dependants at 30000 a year: a child
        // of 10 for 8 years and a parent of 70 for 10 years, each with no other supporter; years 1–8 would be
        // 60000 and are capped at 30000, years 9–10 are 30000: 8 × 30000 + 2 × 30000 = 300000.
        Case{"DeathWithDependantsCapped", "personal-injury",
             {{"income", 50000},
              {"consumption", 30000},
              {"age", 65},
              {"death", {{"averageMonthlyWage", 10000}}},
              {"dependents", {{{"age", 10}, {"supporters", 1}}, {{"age", 70}, {"supporters", 1}}}}},
             1110000, {750000, 60000, 300000}},
        // Grade 5 is 60 %: 40000 × 20 × 60 % = 480000. A child of 15 with two supporters: 3 years × 24000 ÷ 2
        // = 36000, scaled by 60 % = 21600.
        Case{"DisabilityWithDependant", "personal-injury",
             {{"income", 40000},
              {"consumption", 24000},
              {"age", 40},
              {"disability", {{"grade", 5}}},
              {"dependents", {{{"age", 15}, {"supporters", 2}}}}},
             501600, {480000, 21600}},
        // A third share: 10000 ÷ 3 for one year = 3333.333… → 3333.33; death 10000 × 20 = 200000, funeral 30000.
        Case{"ThirdShare", "personal-injury",
             {{"income", 10000},
              {"consumption", 10000},
              {"age", 30},
              {"death", {{"averageMonthlyWage", 5000}}},
              {"dependents", {{{"age", 17}, {"supporters", 3}}}}},
             233333.33, {200000, 30000, 3333.33}}));

// Each loan runs from its own start date at its own rate to the one shared end date, and the
// breakdown keeps the order in which the loans were given.
INSTANTIATE_TEST_SUITE_P(
    LoansTotal, Computed,
    ::testing::Values(
        // 100000 × 3 % × 366 / 365 = 3008.22; 2024-07-01 to 2025-01-01 is 184 days: 50000 × 4.35 % × 184 / 365
        // = 1096.438… → 1096.44; together 4104.66.
        Case{"TwoLoans", "loans-total",
             {{"endDate", "2025-01-01"},
              {"loans",
               {{{"principal", 100000}, {"startDate", "2024-01-01"}, {"annualRate", 3}},
                {{"principal", 50000}, {"startDate", "2024-07-01"}, {"annualRate", 4.35}}}}},
             4104.66, {3008.22, 1096.44}}));

TEST(Calculators, InterestStepsSayWhatWasApplied) {
  Stand s;
  Account a = s.account("steps@example.cn");
  json d = run(s, a, "interest", interest(100000, "2024-01-01", "2025-01-01", fixed(3))).data();
  // Compares every step word for word, so this also pins the thousands separators, the trimmed
  // percentages and the rule that the first day counts and the last does not.
  EXPECT_EQ(d["steps"], json({"本金 ¥100,000.00，固定年利率 3%", "年利率未超过起息日施行的一年期 LPR 3.45% 的 4 倍（13.8%）",
                              "计息期间 2024-01-01 至 2025-01-01，计头不计尾共 366 天",
                              "利息 = 100,000.00 × 3% × 366 ÷ 365 = 3,008.22"}));
  // For a fixed rate the key is absent altogether, not an empty array.
  EXPECT_FALSE(d.contains("breakdown"));

  json capped = run(s, a, "interest", interest(100000, "2024-01-01", "2025-01-01", fixed(15))).data();
  // The cap comes from the quote in force on the start date: 4 × 3.45 % = 13.8 %. Later, lower
  // quotes within the period do not change it for a fixed rate.
  EXPECT_EQ(capped["steps"][1], "年利率超过起息日施行的一年期 LPR 3.45% 的 4 倍（13.8%），超过部分不计，按 13.8% 计算");

  json segments = run(s, a, "interest", interest(100000, "2024-01-01", "2025-01-01", lpr(1.5))).data();
  // The end date shown here is also where the next segment begins. As a last day is not counted,
  // 2024-07-22 falls to the later segment, and 203 + 91 + 72 days make up the full 366.
  EXPECT_EQ(segments["breakdown"][0], json({{"label", "2024-01-01 至 2024-07-22"},
                                            {"note", "LPR 3.45% × 1.5 = 5.175%，203 天"},
                                            {"amount", 2878.15}}));
}

// One input the service must refuse, with the field it must blame and the exact message.
struct Refused {
  const char* name;
  const char* id;
  json inputs;
  // A dotted path into the inputs, with list positions counted from 0. Messages count from 1, so
  // dependents.1.supporters goes with 第 2 位.
  const char* field;
  const char* message;
};
void PrintTo(const Refused& row, std::ostream* os) { *os << row.name; }

class Refusal : public ::testing::TestWithParam<Refused> {};

TEST_P(Refusal, NamesTheInputsPathInChinese) {
  Stand s;
  Account a = s.account("bad@example.cn");
  Reply r = run(s, a, GetParam().id, GetParam().inputs);
  ASSERT_EQ(r.status, 400) << r.body;
  json d = r.data();
  EXPECT_EQ(d["code"], "VALIDATION_FAILED");
  EXPECT_EQ(d["field"], GetParam().field) << r.body;
  EXPECT_EQ(d["message"], GetParam().message) << r.body;
  // One entry only, repeating the field and message above it. Empty interest inputs lack
  // everything, yet only principal is reported, so the first problem found ends the check.
  EXPECT_EQ(d["details"], json({{{"field", GetParam().field}, {"message", GetParam().message}}}));
}

// Takes base by value, so the shared constants stay untouched. A null value stands for a field
// left blank: the service answers it with 请填写, as it does for a missing one. A key not yet in base
// is added.
json with(json base, const std::string& key, const json& value) {
  base[key] = value;
  return base;
}
// The same input as the FixedThreePercent case, which computes, so a refusal in a row built on it
// comes from the one field that row changes.
const json kInterest = interest(100000, "2024-01-01", "2025-01-01", fixed(3));
// Starts on 2024-01-01, which LoanAfterTheEnd relies on when it sets the end date to the day
// before.
const json kLoan = {{"principal", 1000}, {"startDate", "2024-01-01"}, {"annualRate", 3}};

// Before the first quote of 2019-08-20 the blame depends on the kind of rate. An LPR rate cannot
// be computed at all, so startDate is named. A fixed rate needs a quote only for the cap, so
// capAtFourTimesLpr is named, the switch that would make it computable. FixedWithoutRate supplies
// a multiple to show that it does not stand in for annualRate.
INSTANTIATE_TEST_SUITE_P(
    Interest, Refusal,
    ::testing::Values(
        Refused{"NothingGiven", "interest", json::object(), "principal", "请填写「本金」"},
        Refused{"PrincipalAsText", "interest", with(kInterest, "principal", "100000"), "principal", "「本金」需填写数字"},
        Refused{"ZeroPrincipal", "interest", with(kInterest, "principal", 0), "principal", "「本金」须大于 0"},
        Refused{"AboveATrillion", "interest", with(kInterest, "principal", 1000000000000.01), "principal",
                "「本金」超过 1 万亿元，请核对金额"},
        Refused{"ThreeDecimals", "interest", with(kInterest, "principal", 100.123), "principal", "「本金」最多保留两位小数"},
        Refused{"NoSuchDay", "interest", with(kInterest, "startDate", "2024-02-30"), "startDate",
                "「起息日」不是有效日期（YYYY-MM-DD）"},
        Refused{"EndBeforeStart", "interest", with(kInterest, "endDate", "2023-12-31"), "endDate", "止息日不能早于起息日"},
        Refused{"NoRate", "interest", with(kInterest, "rate", nullptr), "rate", "请填写「利率」"},
        Refused{"UnknownRateKind", "interest", with(kInterest, "rate", {{"kind", "floating"}}), "rate.kind",
                "请选择「利率类型」"},
        Refused{"FixedWithoutRate", "interest", with(kInterest, "rate", {{"kind", "fixed"}, {"multiple", 2}}),
                "rate.annualRate", "请填写「年利率」"},
        Refused{"NegativeMultiple", "interest", with(kInterest, "rate", lpr(-1)), "rate.multiple", "「LPR 倍数」须大于 0"},
        Refused{"LprBeforeTheFirstQuote", "interest",
                interest(100000, "2019-08-19", "2020-01-01", lpr(1)), "startDate",
                "起息日早于 2019-08-20，那时还没有 LPR 报价"},
        Refused{"CapBeforeTheFirstQuote", "interest",
                interest(100000, "2019-01-01", "2020-01-01", fixed(6)), "capAtFourTimesLpr",
                "起息日早于 2019-08-20，没有可用的 LPR 报价，不能按 4 倍 LPR 封顶"},
        Refused{"CapNotBoolean", "interest", with(kInterest, "capAtFourTimesLpr", "yes"), "capAtFourTimesLpr",
                "「超过 4 倍 LPR 的部分不计」须为是或否"}));

// Disability and death exclude each other and one is required: with neither the error sits on
// disability, with both on death. Consumption becomes mandatory only once there are dependants;
// DisabilityGradeNine leaves it out and still computes. In NoSupporters the first dependant is
// valid, so the index in the path must be 1.
INSTANTIATE_TEST_SUITE_P(
    PersonalInjury, Refusal,
    ::testing::Values(
        Refused{"NoIncome", "personal-injury", {{"age", 30}, {"disability", {{"grade", 1}}}}, "income",
                "请填写「上一年度城镇居民人均可支配收入」"},
        Refused{"FractionalAge", "personal-injury", {{"income", 1000}, {"age", 30.5}, {"disability", {{"grade", 1}}}},
                "age", "「受害人年龄」需填写整数"},
        Refused{"GradeEleven", "personal-injury", {{"income", 1000}, {"age", 30}, {"disability", {{"grade", 11}}}},
                "disability.grade", "「伤残等级」应在 1 到 10 之间"},
        Refused{"NeitherDisabilityNorDeath", "personal-injury", {{"income", 1000}, {"age", 30}}, "disability",
                "请计入「伤残赔偿」或「死亡赔偿」"},
        Refused{"BothDisabilityAndDeath", "personal-injury",
                {{"income", 1000}, {"age", 30}, {"disability", {{"grade", 1}}}, {"death", {{"averageMonthlyWage", 1}}}},
                "death", "残疾赔偿金与死亡赔偿金只能计入一项"},
        Refused{"DependantsWithoutConsumption", "personal-injury",
                {{"income", 1000}, {"age", 30}, {"disability", {{"grade", 1}}},
                 {"dependents", {{{"age", 5}, {"supporters", 1}}}}},
                "consumption", "有被扶养人时请填写「上一年度城镇居民人均消费支出」"},
        Refused{"NoSupporters", "personal-injury",
                {{"income", 1000}, {"consumption", 500}, {"age", 30}, {"disability", {{"grade", 1}}},
                 {"dependents", {{{"age", 5}, {"supporters", 1}}, {{"age", 6}, {"supporters", 0}}}}},
                "dependents.1.supporters", "「第 2 位被扶养人的扶养人人数」应在 1 到 20 之间"},
        Refused{"DependantNotAnObject", "personal-injury",
                {{"income", 1000}, {"consumption", 500}, {"age", 30}, {"disability", {{"grade", 1}}},
                 {"dependents", {5}}},
                "dependents.0", "「被扶养人生活费」第 1 项无效"}));

// A missing list and an empty one get the same answer. Rates may have four decimals, where the
// principal in the interest cases may have only two. LoanAfterTheEnd blames the loan's start date
// rather than the shared end date, since other loans might still fit it.
INSTANTIATE_TEST_SUITE_P(
    LoansTotal, Refusal,
    ::testing::Values(
        Refused{"NoLoans", "loans-total", {{"endDate", "2025-01-01"}}, "loans", "请至少添加一项「借款」"},
        Refused{"EmptyLoans", "loans-total", {{"endDate", "2025-01-01"}, {"loans", json::array()}}, "loans",
                "请至少添加一项「借款」"},
        Refused{"SecondLoanWithoutPrincipal", "loans-total",
                {{"endDate", "2025-01-01"}, {"loans", {kLoan, with(kLoan, "principal", nullptr)}}}, "loans.1.principal",
                "请填写「第 2 笔借款的本金」"},
        Refused{"LoanAfterTheEnd", "loans-total",
                {{"endDate", "2023-12-31"}, {"loans", {kLoan}}}, "loans.0.startDate", "第 1 笔借款的起息日晚于止息日"},
        Refused{"RateWithFiveDecimals", "loans-total",
                {{"endDate", "2025-01-01"}, {"loans", {with(kLoan, "annualRate", 3.12345)}}}, "loans.0.annualRate",
                "「第 1 笔借款的年利率」最多保留四位小数"}));

TEST(Calculators, UnknownCalculatorMissingInputsAndOtherTenants) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("stranger@example.cn");
  // An unknown id gives 404 even with empty inputs, whereas a catalogued calculator answers the
  // same body with 400.
  Reply unknown = run(s, a, "court-fee", json::object());
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.data()["code"], "NOT_FOUND");
  // The inputs must be an object; absent, an array or a string all fail on the field inputs
  // itself. An empty object passes this check and is refused for its first missing field instead.
  for (const json& body : {json::object(), json{{"inputs", json::array()}}, json{{"inputs", "x"}}}) {
    Reply r = main_call(s, a, "POST", "/calculators/interest", body);
    EXPECT_EQ(r.status, 400) << body.dump();
    EXPECT_EQ(r.data()["field"], "inputs");
    EXPECT_EQ(r.data()["message"], "请求缺少计算输入");
  }
  const std::string path = "/calculators/interest";
  // Calls the server directly, because the path must name one account's tenant while the token
  // belongs to another. The inputs are valid, so the 403 can only come from membership.
  EXPECT_EQ(s.call("POST", tenant_path(a.personal_tenant, path), {{"inputs", kInterest}}, b.token).status, 403);
  EXPECT_EQ(s.call("GET", tenant_path(a.personal_tenant, "/calculators"), nullptr, b.token).status, 403);
  EXPECT_EQ(s.call("GET", tenant_path(a.personal_tenant, "/calculators")).status, 401);
}

}  // namespace
}  // namespace vemo::cloud::testing
