// Contract reviews: a pasted or uploaded contract reaching its redline, the failed review without text,
// stance and preset deciding the comments, redraft, attaching to a case before or after the redline, and tenant
// isolation.

#include <gtest/gtest.h>

#include "main/document_calls.h"
#include "main/file_calls.h"

namespace vemo::cloud::testing {
namespace {

// Three-clause lease that most tests here post. Its first line is the title expected for the
// workspace. Clause three lets Party A change the rent alone and is the one flagged. Clause two
// gives a payment day, so payment terms must not be listed as missing, while breach, termination
// and dispute resolution are absent and must be.
const char* kLease =
    "房屋租赁合同\n"
    "第一条 租赁物\n甲方将其所有的位于北京市朝阳区某路1号的房屋出租给乙方。\n"
    "第二条 租金\n月租金人民币五千元，乙方应于每月五日前支付。\n"
    "第三条 甲方的权利\n甲方有权单方调整租金。\n";

// The status is not checked here, so a caller that expects success has to assert on the returned
// fields.
json review_of(Stand& s, const Account& a, const std::string& workspace) {
  return main_call(s, a, "GET", "/contract-reviews/" + workspace).data();
}

// Polls the review every 20 ms until its stage is no longer live, at most 20 s.
json settled_review(Stand& s, const Account& a, const std::string& workspace) {
  // A steady clock keeps the limit at 20 s even if the system time is changed during the run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    json review = review_of(s, a, workspace);
    std::string stage = review.value("stage", "");
    // On timeout the last review is returned, still in a live stage, instead of throwing, so
    // callers have to assert the stage themselves. A review without a stage reads as "" and ends
    // the polling at once.
    if ((stage != "extracting" && stage != "drafting") || std::chrono::steady_clock::now() > deadline) return review;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Takes the body by value because it adds a fresh idempotency key. Two calls with the same body
// therefore create two reviews instead of the second returning the first one's workspace.
std::string start_review(Stand& s, const Account& a, json body) {
  body["idempotencyKey"] = new_uuid();
  Reply r = main_call(s, a, "POST", "/contract-reviews", body);
  // Throws because GoogleTest's fatal assertions work only in functions that return void. The
  // exception still fails the calling test.
  if (r.status != 201) throw std::runtime_error("review not created: " + r.body);
  return r.data()["workspace"]["id"];
}

// Joins the section contents as JSON text, so one search covers both plain text and item lists.
// Section titles are left out. Line breaks and quotes come out escaped, so a searched phrase must
// not contain them.
std::string all_text(const json& review) {
  std::string out;
  for (const json& section : review["document"]["version"]["sections"]) out += section["content"].dump();
  return out;
}

TEST(ContractReviews, APastedContractReachesItsRedline) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  Reply created = main_call(s, a, "POST", "/contract-reviews",
                            {{"idempotencyKey", new_uuid()}, {"stance", "respondent"}, {"presetKey", "standard"}, {"text", kLease}});
  ASSERT_EQ(created.status, 201) << created.body;
  json workspace = created.data()["workspace"];
  EXPECT_EQ(workspace["kind"], "contract-review");
  EXPECT_EQ(workspace["title"], "房屋租赁合同");  // the contract's first line
  // The create reply comes back while the text is still being taken, which is why the tests poll
  // for the outcome.
  EXPECT_EQ(created.data()["review"]["stage"], "extracting");

  json review = settled_review(s, a, workspace["id"]);
  ASSERT_EQ(review["stage"], "ready") << review;
  EXPECT_TRUE(review["error"].is_null());
  // Pasted text leaves the material null; the upload test below expects an object with the file's
  // id.
  EXPECT_TRUE(review["material"].is_null());
  const json& doc = review["document"];
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["document"]["form"], "contract-redline");
  EXPECT_EQ(doc["document"]["containerType"], "workspace");
  EXPECT_EQ(doc["template"]["presets"].size(), 2u);
  std::vector<std::string> titles;
  for (const json& section : doc["version"]["sections"]) titles.push_back(section["title"]);
  // The overview comes first, then one section per clause under the clause's own heading, and the
  // missing clauses last. The contract's title line gets no section. The indexes 0, 1, 3 and 4
  // used below depend on this order.
  EXPECT_EQ(titles, (std::vector<std::string>{"审查概要", "第一条 租赁物", "第二条 租金", "第三条 甲方的权利", "缺少条款"}));
  const json& third = doc["version"]["sections"][3]["content"]["text"];
  EXPECT_NE(third.get<std::string>().find("【审查意见】价格单方调整（对我方不利）：价格由甲方单方决定"), std::string::npos) << third;
  const json& first = doc["version"]["sections"][1]["content"]["text"];
  EXPECT_NE(first.get<std::string>().find("【审查意见】未命中审查规则"), std::string::npos) << first;
  const json& overview = doc["version"]["sections"][0]["content"]["text"];
  // Clause three is the one needing attention, and it counts as unfavourable because the
  // respondent here is Party B. Clause one matched no rule. Clause two falls under neither count,
  // which makes up the 3 clauses. The 3 missing kinds are the topics checked below.
  EXPECT_NE(overview.get<std::string>().find(
                "共识别 3 条条款，1 条需要关注（其中 1 条对我方不利），1 条未命中审查规则，缺少 3 类常见条款。"),
            std::string::npos)
      << overview;
  // The items are searched as dumped text, so the check does not depend on their order or on how
  // an item is built.
  json missing = doc["version"]["sections"][4]["content"]["items"];
  std::string listed = missing.dump();
  for (const char* topic : {"违约责任", "解除", "争议解决"}) EXPECT_NE(listed.find(topic), std::string::npos) << topic;
  EXPECT_EQ(listed.find("付款期限"), std::string::npos) << "the lease says when rent is paid";

  json list = main_call(s, a, "GET", "/contract-reviews").data();
  ASSERT_EQ(list["total"], 1);
  EXPECT_EQ(list["records"][0]["workspace"]["id"], workspace["id"]);
  EXPECT_EQ(list["records"][0]["stage"], "ready");
  EXPECT_EQ(list["records"][0]["documentId"], doc["document"]["id"]);
}

TEST(ContractReviews, AContractWithoutTextFails) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  // Text of blanks alone is accepted with 201, as start_review would throw otherwise, and the
  // review fails afterwards. The title is given explicitly because there is no first line to take
  // it from.
  std::string w = start_review(s, a, {{"stance", "neutral"}, {"text", "  \n "}, {"title", "空白合同"}});
  json review = settled_review(s, a, w);
  EXPECT_EQ(review["stage"], "failed");
  EXPECT_EQ(review["error"], "合同里没有识别出文字");
  EXPECT_TRUE(review["document"].is_null());
  EXPECT_EQ(review["workspace"]["title"], "空白合同");
}

// One stance and preset with the phrases that must and must not occur in the redline's section
// contents, as all_text joins them.
struct FlagRow {
  const char* name;
  std::string stance;
  std::string preset;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const FlagRow& row, std::ostream* os) { *os << row.name; }

class ReviewFlags : public ::testing::TestWithParam<FlagRow> {};

TEST_P(ReviewFlags, FollowTheStanceAndThePreset) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  // The added fourth clause gives Party A the final interpretation of the contract. The standard
  // tenant row expects no comment on it and the strict one does, so this clause tells the presets
  // apart.
  std::string contract = std::string(kLease) + "第四条 其他\n本合同最终解释权归甲方所有。\n";
  std::string w = start_review(s, a, {{"stance", GetParam().stance}, {"presetKey", GetParam().preset}, {"text", contract}});
  json review = settled_review(s, a, w);
  ASSERT_EQ(review["stage"], "ready") << review;
  std::string text = all_text(review);
  for (const std::string& p : GetParam().present) EXPECT_NE(text.find(p), std::string::npos) << p;
  for (const std::string& p : GetParam().absent) EXPECT_EQ(text.find(p), std::string::npos) << p;
}

// The same rent clause is unfavourable to "us" for the tenant and favourable for the landlord,
// while the neutral stance names Party B and must not speak of "our side" at all. The strict row
// also expects confidentiality, force majeure and notices. The colon after those topics belongs to
// the searched text, so a bare mention of the topic does not match.
INSTANTIATE_TEST_SUITE_P(
    ContractReviews, ReviewFlags,
    ::testing::Values(
        FlagRow{"TenantStandard", "respondent", "standard", {"价格单方调整（对我方不利）", "口径：常规"},
                {"解释权归一方", "保密：", "不可抗力："}},
        FlagRow{"LandlordStandard", "claimant", "standard", {"价格单方调整（对我方有利）"}, {"（对我方不利）"}},
        FlagRow{"Neutral", "neutral", "standard", {"价格单方调整（对乙方不利）", "权利义务不对等"}, {"对我方"}},
        FlagRow{"TenantStrict", "respondent", "strict",
                {"解释权归一方（对我方不利）", "保密：", "不可抗力：", "通知送达：", "口径：严格"}, {}}));

TEST(ContractReviews, AnUploadedContractIsItsWorkspacesMaterial) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string file = upload_file(s, a, "采购合同.txt", "text/plain",
                                 "采购合同\n1. 标的\n乙方向甲方供应办公用品。\n2. 违约\n逾期交货的，乙方承担违约责任。\n");
  std::string w = start_review(s, a, {{"stance", "claimant"}, {"fileId", file}});
  json review = settled_review(s, a, w);
  ASSERT_EQ(review["stage"], "ready") << review;
  // The expected title equals both the contract's first line and the uploaded file's name without
  // its extension.
  EXPECT_EQ(review["workspace"]["title"], "采购合同");
  ASSERT_TRUE(review["material"].is_object());
  EXPECT_EQ(review["material"]["fileId"], file);
  std::vector<std::string> titles;
  for (const json& section : review["document"]["version"]["sections"]) titles.push_back(section["title"]);
  // Headings numbered "1." split the contract into clauses just as the "第一条" form does in the
  // lease.
  EXPECT_EQ(titles, (std::vector<std::string>{"审查概要", "1. 标的", "2. 违约", "缺少条款"}));
  // Clause two of the contract itself contains "违约责任", so the search includes the colon with which
  // a missing topic is listed. Without it the check would match the clause's own wording.
  EXPECT_EQ(all_text(review).find("违约责任："), std::string::npos);
}

TEST(ContractReviews, CreateIsIdempotentAndChecksItsInput) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json body = {{"idempotencyKey", new_uuid()}, {"stance", "neutral"}, {"text", kLease}};
  Reply first = main_call(s, a, "POST", "/contract-reviews", body);
  // Sends the identical body, key included. The repeat has to answer with the first workspace
  // instead of creating a second.
  Reply again = main_call(s, a, "POST", "/contract-reviews", body);
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(again.data()["workspace"]["id"], first.data()["workspace"]["id"]);

  struct Bad {
    json body;
    int status;
  };
  // In order: neither text nor file, both at once, an unknown preset, and a file id that does not
  // exist. The first three are invalid requests and get 400; the last is well formed but points at
  // nothing and gets 404.
  for (const Bad& bad : {Bad{{{"stance", "neutral"}}, 400}, Bad{{{"text", kLease}, {"fileId", "x"}}, 400},
                         Bad{{{"text", kLease}, {"presetKey", "lenient"}}, 400},
                         Bad{{{"fileId", "no-such-file"}}, 404}}) {
    json b = bad.body;
    // A new key per row keeps a bad request from being answered as a repeat of an earlier one.
    b["idempotencyKey"] = new_uuid();
    Reply r = main_call(s, a, "POST", "/contract-reviews", b);
    EXPECT_EQ(r.status, bad.status) << b.dump() << " " << r.body;
  }
  settled_review(s, a, first.data()["workspace"]["id"]);
  // One review in the list shows that neither the repeated request nor the four rejected ones left
  // a record behind.
  EXPECT_EQ(main_call(s, a, "GET", "/contract-reviews").data()["total"], 1);
  EXPECT_EQ(main_call(s, a, "GET", "/contract-reviews/no-such-workspace").status, 404);
}

TEST(ContractReviews, RedraftWithAnotherPresetAndAttachToACase) {
  // Slow enough that the second redraft comes while the first is still drafting.
  Stand s({}, 3600, [](Options& o) { o.drafting_step_ms = 100; });
  Account a = s.account("a@example.cn");
  std::string w = start_review(s, a, {{"stance", "respondent"}, {"text", kLease}});
  json review = settled_review(s, a, w);
  ASSERT_EQ(review["stage"], "ready");
  // Kept to show later that the redraft and the attach both work on this same document instead of
  // making a new one.
  std::string doc = review["document"]["document"]["id"];

  Reply redraft = main_call(s, a, "POST", "/contract-reviews/" + w + "/redraft",
                            {{"presetKey", "strict"}, {"instructions", "重点看押金退还"}});
  ASSERT_EQ(redraft.status, 200) << redraft.body;
  // A redraft goes straight to drafting, without the extracting stage that a new review starts in.
  EXPECT_EQ(redraft.data()["stage"], "drafting");
  // Must be sent before the first redraft settles. With fast drafting it could arrive too late and
  // be accepted, hence the slower step above.
  Reply busy = main_call(s, a, "POST", "/contract-reviews/" + w + "/redraft", json::object());
  EXPECT_EQ(busy.status, 409) << busy.body;
  review = settled_review(s, a, w);
  ASSERT_EQ(review["stage"], "ready");
  EXPECT_EQ(review["document"]["document"]["id"], doc);
  EXPECT_EQ(review["document"]["version"]["versionNo"], 3);
  EXPECT_NE(all_text(review).find("补充指令：重点看押金退还"), std::string::npos);
  // Confidentiality is listed as missing under the strict preset but not under the standard one,
  // so finding it shows that the new preset took effect.
  EXPECT_NE(all_text(review).find("保密："), std::string::npos);

  std::string matter = make_matter(s, a, "租赁合同纠纷");
  Reply attached = main_call(s, a, "POST", "/workspaces/" + w + "/attach", {{"matterId", matter}});
  ASSERT_EQ(attached.status, 200) << attached.body;
  json docs = main_call(s, a, "GET", "/documents?containerType=matter&containerId=" + matter).data();
  ASSERT_EQ(docs["total"], 1);
  // Attaching moves the redline into the case under its old id; it is not copied.
  EXPECT_EQ(docs["records"][0]["id"], doc);
  review = review_of(s, a, w);
  EXPECT_EQ(review["document"]["document"]["containerId"], matter);
  Reply read_only = main_call(s, a, "POST", "/contract-reviews/" + w + "/redraft", json::object());
  EXPECT_EQ(read_only.status, 409) << read_only.body;
  // A busy review also answers 409, so the code is what proves that this refusal comes from the
  // attached workspace being read-only.
  EXPECT_EQ(read_only.data()["code"], "WORKSPACE_READ_ONLY");
}

TEST(ContractReviews, ARedlineWrittenAfterTheAttachGoesIntoTheCase) {
  // Slow enough that the attach comes while the contract's text is still being taken.
  Stand s({}, 3600, [](Options& o) { o.drafting_step_ms = 100; });
  Account a = s.account("a@example.cn");
  std::string w = start_review(s, a, {{"stance", "respondent"}, {"text", kLease}});
  std::string matter = make_matter(s, a, "租赁合同纠纷");
  Reply attached = main_call(s, a, "POST", "/workspaces/" + w + "/attach", {{"matterId", matter}});
  ASSERT_EQ(attached.status, 200) << attached.body;
  // Guards the premise of the test: if a document had already moved, the rest would merely repeat
  // the attach-after-redline case.
  ASSERT_EQ(attached.data()["moved"]["documents"], 0) << "the redline was written before the attach";

  // Drafting that was under way at the attach still runs to its end, and the review can still be
  // read by its workspace id.
  json review = settled_review(s, a, w);
  ASSERT_EQ(review["stage"], "ready") << review;
  EXPECT_EQ(review["document"]["document"]["containerType"], "matter");
  EXPECT_EQ(review["document"]["document"]["containerId"], matter);
  json docs = main_call(s, a, "GET", "/documents?containerType=matter&containerId=" + matter).data();
  ASSERT_EQ(docs["total"], 1);
  EXPECT_EQ(docs["records"][0]["id"], review["document"]["document"]["id"]);
  json left = main_call(s, a, "GET", "/documents?containerType=workspace&containerId=" + w).data();
  // Together with the single document in the case, this rules out a second copy left in the
  // workspace.
  EXPECT_EQ(left["total"], 0);
}

// A route to try as a stranger. The own field is the status the second account gets on that path
// inside its own tenant, and {w} stands for the first account's review.
struct ReviewRoute {
  const char* method;
  const char* path;
  int own;
};
void PrintTo(const ReviewRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class ReviewTenantIsolation : public ::testing::TestWithParam<ReviewRoute> {};

TEST_P(ReviewTenantIsolation, OthersAreForbiddenAndTheirTenantHasNoSuchReview) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  std::string w = start_review(s, a, {{"stance", "neutral"}, {"text", kLease}});
  settled_review(s, a, w);
  std::string path = GetParam().path;
  // Paths without the placeholder are left as they are; 3 is the length of "{w}".
  if (auto at = path.find("{w}"); at != std::string::npos) path.replace(at, 3, w);
  // The second account's token on the first account's tenant has to be refused before the review
  // matters, so the list route gets 403 too.
  Reply foreign = s.call(GetParam().method, tenant_path(a.personal_tenant, path), json::object(), b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  Reply own = s.call(GetParam().method, tenant_path(b.personal_tenant, path), json::object(), b.token);
  EXPECT_EQ(own.status, GetParam().own) << own.body;
  // The word comes from the first account's contract and title, so its presence would mean that
  // content crossed tenants, even in an error body.
  EXPECT_EQ(own.body.find("租赁"), std::string::npos) << own.body;
  // Without a token the same path gives 401, which is distinct from the 403 for a known account in
  // the wrong tenant.
  EXPECT_EQ(s.call(GetParam().method, tenant_path(a.personal_tenant, path)).status, 401);
}

// In its own tenant the second account sees a working list, has its empty create body rejected as
// invalid, and gets 404 for the other tenant's review, just as for one that does not exist.
INSTANTIATE_TEST_SUITE_P(ContractReviews, ReviewTenantIsolation,
                         ::testing::Values(ReviewRoute{"GET", "/contract-reviews", 200},
                                           ReviewRoute{"POST", "/contract-reviews", 400},
                                           ReviewRoute{"GET", "/contract-reviews/{w}", 404},
                                           ReviewRoute{"POST", "/contract-reviews/{w}/redraft", 404}));

}  // namespace
}  // namespace vemo::cloud::testing
