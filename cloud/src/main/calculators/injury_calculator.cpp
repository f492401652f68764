// Personal-injury compensation: disability or death compensation, funeral expenses and dependants' living
// expenses, as the 2022 interpretation on personal-injury cases computes them.

#include <numeric>

#include "main/calculators/calculator_inputs.h"
#include "main/calculators/calculators.h"
#include "main/calculators/money.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMaxAge = 150;
const size_t kMaxDependents = 20;
const int64_t kMaxSupporters = 20;

// Twenty years, one less for each year of age above sixty, five from seventy-five.
int64_t compensation_years(int64_t age) { return age <= 60 ? 20 : age < 75 ? 20 - (age - 60) : 5; }

// Its branches must match those of compensation_years, since this text explains that number: age
// 68 reads as 20 - 8 = 12 years.
std::string years_text(int64_t age) {
  std::string text = std::to_string(age) + " 周岁，";
  if (age <= 60) return text + "按 20 年计算";
  if (age < 75) return text + "六十周岁以上每增加一岁减少一年，按 " + std::to_string(compensation_years(age)) + " 年计算";
  return text + "七十五周岁以上按 5 年计算";
}

// One dependant as read from the input; supporters is at least 1, so it can be divided by.
struct Dependent {
  int64_t age;
  int64_t supporters;
  // A minor is counted up to eighteen, so age 10 gives 8 years; from eighteen on the victim's own
  // scale applies, so age 18 gives 20.
  int64_t years() const { return age < 18 ? 18 - age : compensation_years(age); }
  std::string years_text() const {
    return age < 18 ? std::to_string(age) + " 周岁，计算至十八周岁共 " + std::to_string(years()) + " 年"
                    : main::years_text(age);
  }
};

// Result of the year-by-year sum. The amount is still multiplied by unit, so the caller must
// divide by it before showing it.
struct DependentsTotal {
  __int128 amount;  // in fen × `unit`
  int64_t unit;
  int64_t capped_years;
};

// Year by year: each dependant's share (consumption ÷ supporters) while their years run, the yearly total
// capped at the consumption figure. Shares are kept exact over the least common multiple of the supporters.
DependentsTotal dependents_total(const std::vector<Dependent>& dependents, int64_t consumption) {
  int64_t unit = 1;
  int64_t longest = 0;
  for (const Dependent& d : dependents) {
    // Every supporters count divides unit, so the shares below are whole numbers. With 2 and 3
    // supporters unit is 6 and the shares are 3 and 2 times the consumption. Counts up to 20 keep
    // the multiple well within 64 bits.
    unit = std::lcm(unit, d.supporters);
    longest = std::max(longest, d.years());
  }
  DependentsTotal out{0, unit, 0};
  // The cap is scaled by unit as well, so that it compares with the scaled yearly sums.
  const __int128 cap = static_cast<__int128>(consumption) * unit;
  // Years count from 0, so a dependant with 8 years is in for years 0 to 7. Two dependants with
  // one supporter each and 8 and 12 years make 8 years at twice the consumption, each cut to it,
  // then 4 years at exactly the consumption, which is not capped: 12 times the consumption in all,
  // with capped_years 8.
  for (int64_t year = 0; year < longest; ++year) {
    __int128 sum = 0;
    for (const Dependent& d : dependents) {
      if (year < d.years()) sum += static_cast<__int128>(consumption) * (unit / d.supporters);
    }
    if (sum > cap) {
      sum = cap;
      ++out.capped_years;
    }
    out.amount += sum;
  }
  return out;
}
}  // namespace

CalculatorResult calculate_personal_injury(const json& inputs) {
  InputReader in(inputs);
  int64_t income = in.money("income", "上一年度城镇居民人均可支配收入");
  auto consumption = in.optional_money("consumption", "上一年度城镇居民人均消费支出");
  int64_t age = in.integer("age", "受害人年龄", 0, kMaxAge);
  auto region = in.line("region", "受诉法院所在地", 50);
  auto disability = in.object("disability", "伤残赔偿");
  // Zero only marks that disability is not claimed; the percentage below reads the grade only when
  // it is.
  int64_t grade = disability ? disability->integer("grade", "伤残等级", 1, 10) : 0;
  auto death = in.object("death", "死亡赔偿");
  int64_t monthly_wage = death ? death->money("averageMonthlyWage", "上一年度职工月平均工资") : 0;
  std::vector<Dependent> dependents;
  for (auto& item : in.items("dependents", "被扶养人生活费", false, kMaxDependents)) {
    // Built before the push, so the size plus one is this dependant's position counted from 1, as
    // error messages name it.
    std::string who = "第 " + std::to_string(dependents.size() + 1) + " 位被扶养人的";
    int64_t dependent_age = item.integer("age", who + "年龄", 0, kMaxAge);
    dependents.push_back({dependent_age, item.integer("supporters", who + "扶养人人数", 1, kMaxSupporters)});
  }
  // Exactly one of the two heads must be present. Everything below tests disability alone and
  // takes its absence to mean death.
  if (disability && death) in.fail("death", "残疾赔偿金与死亡赔偿金只能计入一项");
  if (!disability && !death) in.fail("disability", "请计入「伤残赔偿」或「死亡赔偿」");
  // Consumption is optional until there is a dependant; this check is what allows it to be
  // dereferenced further down.
  if (!dependents.empty() && !consumption) {
    in.fail("consumption", "有被扶养人时请填写「上一年度城镇居民人均消费支出」");
  }

  CalculatorResult out;
  std::vector<BreakdownRow> rows;
  if (region) out.steps.push_back("受诉法院所在地：" + *region);
  int64_t years = compensation_years(age);
  out.steps.push_back("受害人 " + years_text(age));
  // Disability scales by grade: grade one 100 %, ten per cent less for each grade below.
  int64_t percent = disability ? 110 - 10 * grade : 100;
  const char* compensation = disability ? "残疾赔偿金" : "死亡赔偿金";
  if (disability) {
    // The division by 100 comes last, so rounding happens once. An income of 5,000,000 fen, 12
    // years and grade 3 (80%) give 48,000,000 fen. The product is widened to 128 bits before it is
    // multiplied.
    int64_t amount = round_half_up(static_cast<__int128>(income) * years * percent, 100);
    rows.push_back({compensation, std::to_string(grade) + " 级伤残，" + std::to_string(years) + " 年 × " +
                                      std::to_string(percent) + "%", amount});
    out.steps.push_back("残疾赔偿金 = " + yuan_text(income) + " × " + std::to_string(years) + " 年 × " +
                        std::to_string(percent) + "% = " + yuan_text(amount));
  } else {
    // Whole fen times whole years needs no rounding, and no percentage applies on death.
    int64_t amount = income * years;
    rows.push_back({compensation, std::to_string(years) + " 年", amount});
    out.steps.push_back("死亡赔偿金 = " + yuan_text(income) + " × " + std::to_string(years) + " 年 = " + yuan_text(amount));
    int64_t funeral = monthly_wage * 6;
    rows.push_back({"丧葬费", "6 个月", funeral});
    out.steps.push_back("丧葬费 = " + yuan_text(monthly_wage) + " × 6 个月 = " + yuan_text(funeral));
  }
  if (!dependents.empty()) {
    for (size_t i = 0; i < dependents.size(); ++i) {
      const Dependent& d = dependents[i];
      out.steps.push_back("被扶养人 " + std::to_string(i + 1) + "：" + d.years_text() + "，扶养人 " +
                          std::to_string(d.supporters) + " 人，每年负担 " + yuan_text(*consumption) + " ÷ " +
                          std::to_string(d.supporters));
    }
    // Dereferencing consumption is valid here because a non-empty list without it was rejected
    // above.
    DependentsTotal total = dependents_total(dependents, *consumption);
    if (total.capped_years > 0) {
      out.steps.push_back("其中 " + std::to_string(total.capped_years) + " 年的年合计超过人均消费支出，按 " +
                          yuan_text(*consumption) + " 计");
    }
    // Scaling by percent and dividing by unit are done in one step, so the shares are rounded only
    // here. One dependant with 3 supporters, 100 fen and one year gives an amount of 100 with unit
    // 3; at 100% that is 10000 ÷ 300, rounded to 33.
    int64_t amount = round_half_up(total.amount * percent, static_cast<__int128>(total.unit) * 100);
    std::string scaled = disability ? "，按伤残系数 " + std::to_string(percent) + "% 折算" : "";
    out.steps.push_back("被扶养人生活费 " + yuan_text(amount) + scaled + "，计入" + compensation);
    rows.push_back({"被扶养人生活费", std::to_string(dependents.size()) + " 人，计入" + compensation, amount});
  }
  // The total adds the already rounded rows, so it always equals the sum of the amounts shown.
  for (const BreakdownRow& row : rows) out.result_fen += row.amount_fen;
  out.steps.push_back("合计 " + yuan_text(out.result_fen));
  out.breakdown = std::move(rows);
  return out;
}

}  // namespace vemo::cloud::main
