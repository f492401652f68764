#include "main/documents/playbook.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "lib/text/utf8.h"
#include "main/documents/contract_text.h"

namespace vemo::cloud::main::documents {

namespace {
using Words = std::vector<std::string_view>;

// A penalty at least this many times the other side's is lopsided.
constexpr double kLopsidedRatio = 3;
// An objection period shorter than this many days leaves hidden defects no time to show.
constexpr double kShortestFairObjectionDays = 7;
// How far apart a party's name and the verb of its discretion may stand, in characters.
constexpr size_t kDiscretionReach = 10;

const Words kPenaltyWords = {"违约金", "滞纳金", "逾期", "迟延", "延迟"};
const Words kCapWords = {"不超过", "不得超过", "最高", "上限", "最多"};
const Words kLiabilityWords = {"违约金", "滞纳金", "逾期", "迟延", "赔偿", "责任"};

class Review {
 public:
  Review(const std::vector<Clause>& clauses, const ContractParties& parties)
      : clauses_(clauses), parties_(parties), out_(clauses.size()) {}

  const Clause& clause(size_t i) const { return clauses_[i]; }
  size_t size() const { return clauses_.size(); }
  const ContractParties& parties() const { return parties_; }

  // A rule looks at every clause that mentions one of its topic's words.
  void inspect(const std::string& topic, const Words& words) {
    for (size_t i = 0; i < clauses_.size(); ++i) {
      if (contains_any(clauses_[i].text, words)) mark(i, topic);
    }
  }

  // A flag on a clause against the party `burdened` (none: both alike); once per rule and clause.
  void flag(size_t i, const std::string& topic, const std::string& rule, std::optional<int> burdened, std::string reason,
            std::string rewrite) {
    Lean lean = Lean::uneven;
    if (burdened && parties_.ours()) lean = *burdened == *parties_.ours() ? Lean::against_us : Lean::for_us;
    for (const Flag& f : out_[i].flags) {
      if (f.rule == rule) return;
    }
    mark(i, topic);
    out_[i].flags.push_back(
        {rule, lean, burdened ? parties_.name(*burdened) : "", std::move(reason), lean == Lean::for_us ? "" : std::move(rewrite)});
  }

  std::vector<ClauseReview> take() { return std::move(out_); }

 private:
  void mark(size_t i, const std::string& topic) {
    auto& by = out_[i].inspected_by;
    if (std::find(by.begin(), by.end(), topic) == by.end()) by.push_back(topic);
  }

  const std::vector<Clause>& clauses_;
  const ContractParties& parties_;
  std::vector<ClauseReview> out_;
};

int other(int party) { return 1 - party; }

std::string days_text(double days) {
  if (days < 1) return std::to_string(static_cast<int>(days * 24 + 0.5)) + "小时";
  return std::to_string(static_cast<int>(days + 0.5)) + "日";
}

std::string shortened(const std::string& text, size_t chars) {
  std::string_view prefix = text;
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8_at(text, i);
    i += c ? c->length : 1;
    if (++count == chars && i < text.size()) return std::string(prefix.substr(0, i)) + "…";
  }
  return text;
}

// ---- Penalties, caps and exclusions -------------------------------------------------------------------

struct PenaltyTerm {
  size_t clause;
  std::optional<double> daily;  // percent per day
  std::optional<double> lump;   // percent of the price, once
  std::optional<double> cap;    // percent of the price
};

struct PartyLiability {
  std::vector<PenaltyTerm> penalties;
  std::optional<PenaltyTerm> capped;  // the first term that carries a cap
};

std::string describe(const PenaltyTerm& t) {
  std::string out;
  if (t.daily) out = "每日" + percent_text(*t.daily) + "（折合年化约" + percent_text(*t.daily * 365) + "）";
  else if (t.lump) out = "一次性" + percent_text(*t.lump);
  out += t.cap ? "，总额不超过合同总价的" + percent_text(*t.cap) : "，不设上限";
  return out;
}

// The rate and the cap a penalty sentence writes: a percentage after a cap word (or before 为限) is a cap.
PenaltyTerm penalty_of(size_t clause, const std::string& sentence) {
  PenaltyTerm t{clause, std::nullopt, std::nullopt, std::nullopt};
  RatePeriod period = period_of(sentence);
  size_t from = 0;
  for (const Percent& p : percents_in(sentence)) {
    std::string_view before = std::string_view(sentence).substr(from, p.at - from);
    std::string_view after = std::string_view(sentence).substr(p.end, 9);
    from = p.end;
    if (contains_any(before, kCapWords) || after.substr(0, 6) == "为限" || after.substr(0, 9) == "为上限") {
      if (!t.cap) t.cap = p.value;
    } else if (!t.daily && !t.lump) {
      if (auto d = per_day(p.value, period)) t.daily = d;
      else t.lump = p.value;
    }
  }
  return t;
}

void penalties_and_caps(Review& r) {
  const std::string kTopic = "违约责任";
  const std::string kPenaltyRule = "违约金不对等", kCapRule = "责任上限单方受益", kExclusionRule = "单方免责";
  r.inspect(kTopic, kLiabilityWords);
  std::array<PartyLiability, 2> of;
  std::array<bool, 2> liable = {false, false};  // some sentence makes the party answer for a breach
  bool mutual_penalty = false, mutual_cap = false;
  for (size_t i = 0; i < r.size(); ++i) {
    for (const std::string& s : pieces_of(r.clause(i).text, false)) {
      auto subject = r.parties().subject_of(s);
      if (subject && contains_any(s, {"违约", "赔偿", "逾期", "迟延"})) liable[*subject] = true;
      if (contains_any(s, {"不承担任何责任", "概不负责", "不承担任何赔偿", "免除一切责任"})) {
        auto excused = r.parties().first_named(s);
        r.flag(i, kTopic, kExclusionRule, excused ? std::optional<int>(other(*excused)) : std::nullopt,
               "本条排除了" + (excused ? r.parties().name(*excused) : std::string("一方")) + "的全部责任，免除故意或重大过失责任的约定无效。",
               "删除免责约定；改为：任何一方违约给对方造成损失的，应当赔偿对方因此遭受的实际损失。");
        continue;
      }
      bool penalty = contains_any(s, kPenaltyWords) && !percents_in(s).empty();
      bool cap_only = !penalty && contains_any(s, {"赔偿", "责任"}) &&
                      (contains_any(s, kCapWords) || contains(s, "为限")) && !percents_in(s).empty();
      if (!penalty && !cap_only) continue;
      PenaltyTerm t = penalty_of(i, s);
      if (!subject) {
        mutual_penalty = mutual_penalty || penalty;
        mutual_cap = mutual_cap || t.cap.has_value();
        continue;
      }
      if (penalty && (t.daily || t.lump)) of[*subject].penalties.push_back(t);
      if (t.cap && !of[*subject].capped) of[*subject].capped = t;
    }
  }

  // The heaviest penalty of each party, by its rate per day, else by its lump sum.
  auto heaviest = [](const PartyLiability& l) -> std::optional<PenaltyTerm> {
    std::optional<PenaltyTerm> best;
    for (const PenaltyTerm& t : l.penalties) {
      double weight = t.daily ? *t.daily * 1000 : *t.lump;
      double best_weight = best ? (best->daily ? *best->daily * 1000 : *best->lump) : -1;
      if (weight > best_weight) best = t;
    }
    return best;
  };
  auto a = heaviest(of[0]), b = heaviest(of[1]);
  if (a && b && a->daily.has_value() == b->daily.has_value()) {
    double va = a->daily ? *a->daily : *a->lump, vb = b->daily ? *b->daily : *b->lump;
    if (std::max(va, vb) >= kLopsidedRatio * std::min(va, vb)) {
      int heavy = va > vb ? 0 : 1;
      const PenaltyTerm& h = heavy == 0 ? *a : *b;
      const PenaltyTerm& l = heavy == 0 ? *b : *a;
      std::string light_rate = l.daily ? "每逾期一日按逾期部分金额的" + percent_text(*l.daily) : "按合同总价的" + percent_text(*l.lump);
      r.flag(h.clause, kTopic, kPenaltyRule, heavy,
             "违约金标准不对等：" + r.parties().name(heavy) + "违约按" + describe(h) + "，" + r.parties().name(other(heavy)) +
                 "违约仅按" + describe(l) + "，" + r.parties().name(heavy) + "承担的违约责任明显更重。",
             "任何一方逾期履行的，" + light_rate + "向对方支付违约金" +
                 (l.cap ? "，违约金总额均不超过合同总价的" + percent_text(*l.cap) : "") + "。");
    }
  } else if (a.has_value() != b.has_value() && !mutual_penalty && !liable[a ? 1 : 0]) {
    int bound = a ? 0 : 1;
    const PenaltyTerm& t = a ? *a : *b;
    r.flag(t.clause, kTopic, kPenaltyRule, bound,
           "只约定了" + r.parties().name(bound) + "的违约金（" + describe(t) + "），" + r.parties().name(other(bound)) +
               "违约时没有相应的违约责任。",
           "补充" + r.parties().name(other(bound)) + "的违约责任：" + r.parties().name(other(bound)) +
               "逾期履行的，按同一标准向" + r.parties().name(bound) + "支付违约金。");
  }
  if (of[0].capped.has_value() != of[1].capped.has_value() && !mutual_cap) {
    int protected_party = of[0].capped ? 0 : 1;
    const PenaltyTerm& t = *of[protected_party].capped;
    r.flag(t.clause, kTopic, kCapRule, other(protected_party),
           r.parties().name(protected_party) + "的违约责任以合同总价的" + percent_text(*t.cap) + "为限，" +
               r.parties().name(other(protected_party)) + "的责任却没有上限，上限只保护" + r.parties().name(protected_party) + "。",
           "删除单方的责任上限，或改为：任何一方的违约金总额均不超过合同总价的" + percent_text(*t.cap) +
               "，但违约金不足以弥补实际损失的，守约方可以请求补足。");
  }
}

// ---- Payment -----------------------------------------------------------------------------------------

void full_payment_first(Review& r) {
  const std::string kTopic = "付款", kRule = "全款先付";
  r.inspect(kTopic, {"付款", "支付", "价款", "货款", "付清"});
  for (size_t i = 0; i < r.size(); ++i) {
    for (const std::string& s : pieces_of(r.clause(i).text, false)) {
      if (!contains_any(s, {"付款", "支付", "付清", "预付", "结清"})) continue;
      auto percents = percents_in(s);
      bool whole = contains_any(s, {"全部", "全额", "全款", "一次性付清", "一次性支付"}) ||
                   std::any_of(percents.begin(), percents.end(), [](const Percent& p) { return p.value >= 100; });
      bool before_performance =
          contains_any(s, {"签订", "签署", "签约", "生效", "发货前", "交货前", "发货之前", "交货之前", "预付"});
      bool after_performance = contains_any(s, {"验收合格后", "收到货物后", "交货后", "到货后", "验收后", "交付后"});
      if (!whole || !before_performance || after_performance) continue;
      auto payer = r.parties().subject_of(s);
      if (!payer) payer = r.parties().receiving();
      std::string who = payer ? r.parties().name(*payer) : "付款方";
      std::string performer = payer ? r.parties().name(other(*payer)) : "对方";
      auto days = shortest_days(s);
      r.flag(i, kTopic, kRule, payer,
             who + "须在" + performer + "履行之前" + (days ? "（签约后" + days_text(*days) + "内）" : "") + "付清全部价款，" +
                 performer + "不交货或交货不合格时，" + who + "只能事后追款，承担全部履约风险。",
             who + "在本合同签订后支付合同总价的30%作为预付款；货物交付并经验收合格后支付60%；质量保证期满无质量问题后支付余款10%。");
      break;
    }
  }
}

// ---- Discretion over delivery, quality, acceptance and price -------------------------------------------

struct DiscretionTopic {
  const char* topic;
  const char* rule;
  Words words;
  const char* what;
  const char* rewrite;
};

const DiscretionTopic kDiscretionTopics[] = {
    {"交货地点", "交货地点单方决定", {"交货地点", "交付地点", "交货地", "收货地点", "地点", "运输方式", "交货", "交付", "运至", "送至"}, "交货地点",
     "交货地点为【双方确定的具体地址】，变更须经双方书面同意。"},
    {"质量标准", "质量标准单方决定", {"质量", "标准", "规格", "技术要求"}, "质量标准",
     "货物质量执行国家标准【标准编号】；没有国家标准的执行行业标准，并以双方共同封存的样品为准。"},
    {"验收", "验收单方认定", {"验收", "检验", "合格"}, "验收结果", "验收按本合同约定的质量标准由双方共同进行，验收记录经双方签字确认。"},
    {"价格", "价格单方调整", {"价格", "单价", "价款", "调价", "费用", "租金"}, "价格",
     "合同价格为固定价格，履行期间不作调整；确需调整的，须经双方书面协商一致。"},
};
const DiscretionTopic kAnyDiscretion = {"单方决定", "单方决定权", {}, "本条事项", "本条事项由双方协商一致确定，任何一方不得单方决定或变更。"};

struct Decider {
  int party;
  std::string_view between;  // the words between the party's name and the verb: "有权单方", "企业标准"
};

// The party that decides alone in the sentence: its name close before a verb of deciding.
std::optional<Decider> sole_decider(const ContractParties& parties, const std::string& s) {
  static const Words kVerbs = {"确定", "决定", "指定", "选择", "认定", "判定", "为准", "变更", "调整", "解释"};
  for (std::string_view verb : kVerbs) {
    for (size_t at = s.find(verb); at != std::string::npos; at = s.find(verb, at + verb.size())) {
      auto m = parties.last_mention_before(s, at);
      if (!m) continue;
      std::string_view between = std::string_view(s).substr(m->end, at - m->end);
      if (utf8_char_count(between) <= kDiscretionReach) return Decider{m->party, between};
    }
  }
  return std::nullopt;
}

void sole_discretion(Review& r) {
  for (const DiscretionTopic& topic : kDiscretionTopics) r.inspect(topic.topic, topic.words);
  for (size_t i = 0; i < r.size(); ++i) {
    for (const std::string& sentence : pieces_of(r.clause(i).text, false)) {
      // Termination and interpretation have rules of their own; what both sides settle is no one's discretion.
      if (contains_any(sentence, {"解除", "终止", "解释权", "双方", "协商", "共同", "一致同意", "书面同意"})) continue;
      for (const std::string& phrase : pieces_of(sentence, true)) {
        // Naming one's own account or contact person is no power over the other side.
        if (contains_any(phrase, {"账户", "账号", "收款人", "联系人", "收货人", "代表"})) continue;
        auto decider = sole_decider(r.parties(), phrase);
        if (!decider) continue;
        const DiscretionTopic* topic = &kAnyDiscretion;
        for (const std::string* text : {&phrase, &sentence}) {
          for (const DiscretionTopic& t : kDiscretionTopics) {
            if (topic == &kAnyDiscretion && contains_any(*text, t.words)) topic = &t;
          }
        }
        // Outside the known topics only an express power counts: "甲方有权单方变更".
        if (topic == &kAnyDiscretion && !contains_any(decider->between, {"有权", "单方", "自行", "独自"})) continue;
        int party = decider->party;
        r.flag(i, topic->topic, topic->rule, other(party),
               std::string(topic->what) + "由" + r.parties().name(party) + "单方决定（「" + shortened(sentence, 40) + "」），" +
                   r.parties().name(other(party)) + "事先无从确定，事后也难以证明对方决定不当。",
               topic->rewrite);
      }
    }
  }
}

// ---- Acceptance and objections -----------------------------------------------------------------------

void acceptance(Review& r) {
  const std::string kTopic = "验收", kRule = "视为验收与异议期";
  r.inspect(kTopic, {"验收", "检验", "异议", "视为"});
  for (size_t i = 0; i < r.size(); ++i) {
    const std::string& text = r.clause(i).text;
    std::string problems;
    std::optional<int> burdened;
    auto note = [&](const std::string& s, size_t at, const std::string& problem) {
      if (!burdened) {
        burdened = r.parties().receiving();
        if (auto m = r.parties().last_mention_before(s, at); !burdened && m) burdened = m->party;
      }
      if (problems.find(problem) == std::string::npos) problems += problem;
    };
    std::optional<double> period;  // the clause's shortest period for inspecting or objecting
    for (const std::string& s : pieces_of(text, false)) {
      if (!contains_any(s, {"验收", "检验", "异议"})) continue;
      if (auto d = shortest_days(s); d && (!period || *d < *period)) period = d;
    }
    for (const std::string& s : pieces_of(text, false)) {
      size_t deemed = s.find("视为");
      bool deemed_accepted =
          deemed != std::string::npos && contains_any(s.substr(deemed), {"验收合格", "合格", "接受", "认可", "无异议", "符合"});
      bool at_once = contains_any(s, {"签收即", "收货即", "到货即", "交付即", "一经签收", "签收后即", "收到即", "送达即",
                                      "交货即", "签收货物即", "收到货物即"});
      if (deemed_accepted && at_once) {
        note(s, deemed, "货物一经签收即视为验收合格，收货方没有检验的机会；");
      } else if (deemed_accepted && !period) {
        note(s, deemed, "合同没有给收货方检验期就视为验收合格；");
      } else if (deemed_accepted && *period < kShortestFairObjectionDays) {
        note(s, deemed, "检验期只有" + days_text(*period) + "，期满即视为验收合格，收货方来不及检验；");
      }
      size_t objection = s.find("异议");
      if (objection == std::string::npos) continue;
      if (contains_any(s, {"当场", "当面提出", "签收时"})) {
        note(s, objection, "质量异议须当场提出，隐蔽瑕疵根本来不及发现；");
      } else if (auto d = shortest_days(s); d && *d < kShortestFairObjectionDays) {
        note(s, objection, "质量异议期只有" + days_text(*d) + "，隐蔽瑕疵在期内难以发现，逾期即视为质量合格；");
      }
    }
    if (problems.empty()) continue;
    problems.replace(problems.size() - std::string("；").size(), std::string("；").size(), "。");
    std::string receiver = burdened ? r.parties().name(*burdened) : "收货方";
    r.flag(i, kTopic, kRule, burdened, problems,
           receiver + "应在货物到达后15日内验收，对质量有异议的在验收期内书面提出；隐蔽瑕疵自发现之日起30日内提出，但最长不超过货物到达后两年。" +
               receiver + "签收仅表明收到的货物数量与外观相符，不视为质量合格。");
  }
}

// ---- Forum -------------------------------------------------------------------------------------------

void forum(Review& r) {
  const std::string kTopic = "争议解决", kRule = "管辖地在一方所在地";
  r.inspect(kTopic, {"争议", "管辖", "法院", "仲裁", "诉讼"});
  static const std::string_view kSeats[] = {"所在地", "住所地", "注册地", "营业地", "所在城市"};
  for (size_t i = 0; i < r.size(); ++i) {
    for (const std::string& s : pieces_of(r.clause(i).text, false)) {
      if (!contains_any(s, {"法院", "管辖", "仲裁"})) continue;
      for (int p = 0; p < 2; ++p) {
        bool at_seat = std::any_of(std::begin(kSeats), std::end(kSeats),
                                   [&](std::string_view seat) { return r.parties().named_with(s, p, seat) != std::string::npos; });
        if (!at_seat) continue;
        r.flag(i, kTopic, kRule, other(p),
               "争议由" + r.parties().name(p) + "所在地法院或仲裁机构解决，" + r.parties().name(other(p)) +
                   "须异地应诉或起诉，诉讼成本和时间都更高。",
               "因本合同发生的争议，由被告住所地人民法院管辖；或提交【双方认可的仲裁委员会】仲裁。");
      }
    }
  }
}

// ---- Termination -------------------------------------------------------------------------------------

void termination(Review& r) {
  const std::string kTopic = "解除", kRule = "单方解除权";
  r.inspect(kTopic, {"解除", "终止"});
  static const Words kAtWill = {"随时", "单方", "无需", "无须", "无条件", "任意", "不需", "无理由"};
  static const std::string kRewrite =
      "任何一方严重违约，经守约方书面催告后30日内仍未改正的，守约方有权书面通知对方解除本合同。";
  std::array<std::optional<size_t>, 2> holds;  // the first clause that gives the party a right to terminate
  bool mutual = false;
  for (size_t i = 0; i < r.size(); ++i) {
    for (const std::string& s : pieces_of(r.clause(i).text, false)) {
      for (std::string_view act : {std::string_view("解除"), std::string_view("终止")}) {
        size_t at = s.find(act);
        if (at == std::string::npos) continue;
        auto m = r.parties().last_mention_before(s, at);
        std::string_view right = m ? std::string_view(s).substr(m->end, at - m->end) : std::string_view(s).substr(0, at);
        if (!contains_any(right, {"有权", "可以", "可"})) continue;
        // "任何一方…有权解除", "守约方有权解除": a right both sides hold.
        if (!m || !r.parties().subject_of(s)) {
          mutual = true;
          break;
        }
        if (!holds[m->party]) holds[m->party] = i;
        if (contains_any(s, kAtWill)) {
          r.flag(i, kTopic, kRule, other(m->party),
                 r.parties().name(m->party) + "可以不问理由随时解除合同，" + r.parties().name(other(m->party)) +
                     "的交易安排和已投入的成本都没有保障。",
                 "删除" + r.parties().name(m->party) + "随时解除的约定；改为：" + kRewrite);
        }
        break;
      }
    }
  }
  if (mutual || holds[0].has_value() == holds[1].has_value()) return;
  int holder = holds[0] ? 0 : 1;
  r.flag(*holds[holder], kTopic, kRule, other(holder),
         "合同只赋予" + r.parties().name(holder) + "解除权，" + r.parties().name(other(holder)) + "在对方违约时只能依法定条件解除，双方不对等。",
         kRewrite);
}

// ---- Terms of the strict preset ----------------------------------------------------------------------

struct StrictTerm {
  const char* topic;
  const char* rule;
  Words words;
  const char* reason;
  const char* rewrite;
};

const StrictTerm kStrictTerms[] = {
    {"解释权", "解释权归一方", {"最终解释权", "解释权归"}, "本条把合同的解释权交给一方，条款理解有争议时对方处于被动。",
     "删除本条；对合同条款的理解有争议的，按照所使用的词句、相关条款、合同目的、交易习惯以及诚信原则确定其含义。"},
    {"退款", "款项不予退还", {"不予退还", "概不退还", "不退还"}, "本条约定已付款项不予退还，合同解除或对方违约时付款方无法取回。",
     "合同解除或终止的，已付款项扣除已履行部分的价款后予以退还；因收款方违约解除的，另行承担违约责任。"},
    {"续期", "期满自动续期", {"自动续"}, "本条约定期满自动续期，任何一方忘记通知即被继续约束。",
     "合同期满前30日内双方书面确认是否续签；未书面确认的，合同期满终止。"},
};

void strict_terms(Review& r) {
  for (const StrictTerm& t : kStrictTerms) {
    r.inspect(t.topic, t.words);
    for (size_t i = 0; i < r.size(); ++i) {
      for (const std::string& s : pieces_of(r.clause(i).text, false)) {
        if (!contains_any(s, t.words)) continue;
        auto favoured = r.parties().first_named(s);
        r.flag(i, t.topic, t.rule, favoured ? std::optional<int>(other(*favoured)) : std::nullopt, t.reason, t.rewrite);
        break;
      }
    }
  }
}

// ---- Missing clauses ---------------------------------------------------------------------------------

struct UsualClause {
  const char* name;
  Words present;     // any of them: the contract covers it
  Words applies_to;  // the contract must mention one of these for the clause to be usual (empty: every contract)
  const char* advice;
  bool strict_only;
};

const Words kGoodsOrWork = {"货物", "产品", "交货", "供货", "采购", "买卖", "设备", "工程", "定作", "加工"};

const UsualClause kUsualClauses[] = {
    {"违约责任", {"违约"}, {}, "合同未约定违约责任，建议写明违约金或损失赔偿的计算方式，且双方标准一致。", false},
    {"解除", {"解除", "终止"}, {}, "合同未约定解除条件，建议写明可以解除的情形与通知方式。", false},
    {"争议解决", {"争议", "仲裁", "诉讼", "管辖"}, {}, "合同未约定争议解决方式，建议写明管辖法院或仲裁机构。", false},
    {"付款期限", {"付款", "支付", "租金", "价款"}, {}, "合同未约定付款期限，建议写明每笔款项的金额与支付日期。", false},
    {"质量标准", {"质量", "标准", "规格"}, kGoodsOrWork, "合同未约定质量标准，建议写明执行的国家或行业标准，或以封存样品为准。", false},
    {"验收", {"验收", "检验"}, kGoodsOrWork, "合同未约定验收，建议写明验收期限、方式与异议期。", false},
    {"保密", {"保密"}, {}, "合同未约定保密义务，建议补充保密范围与期限。", true},
    {"不可抗力", {"不可抗力"}, {}, "合同未约定不可抗力，建议写明免责范围与通知义务。", true},
    {"通知送达", {"送达", "通知地址"}, {}, "合同未约定通知送达地址，建议写明双方的送达地址与方式。", true},
};
}  // namespace

PlaybookResult run_playbook(const std::vector<Clause>& clauses, const std::string& contract,
                            const ContractParties& parties, bool strict) {
  Review review(clauses, parties);
  penalties_and_caps(review);
  full_payment_first(review);
  sole_discretion(review);
  acceptance(review);
  forum(review);
  termination(review);
  if (strict) strict_terms(review);
  PlaybookResult out{review.take(), {}};
  for (const UsualClause& c : kUsualClauses) {
    if (c.strict_only && !strict) continue;
    if (!c.applies_to.empty() && !contains_any(contract, c.applies_to)) continue;
    if (!contains_any(contract, c.present)) out.missing.push_back(std::string(c.name) + "：" + c.advice);
  }
  return out;
}

}  // namespace vemo::cloud::main::documents
