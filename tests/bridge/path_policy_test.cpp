// The path policy and the registration checks of create_cases, with the real registry in a temporary folder.

#include "bridge/path_policy.h"

#include <gtest/gtest.h>

#include "bridge/create_cases.h"
#include "bridge/registration_scope.h"
#include "store/registry.h"
#include "support/fake_platform.h"
#include "support/temp_env.h"

namespace vemo {
namespace {

using testing::FakePlatform;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Checks two decisions against small directory trees built on disk: which existing paths may be
// read, and which folders may be registered. Reading goes through authorize_case_path, whose
// answer depends on what import_case_candidates or create_cases stored earlier; registering goes
// through create_cases, narrowed by a RegistrationScope. The refusal texts below are compared in
// full, so rewording one in the code under test breaks its rows here. Tests that touch the disk
// each own a TempDir and a FakePlatform rooted in it, so no registration carries over from one
// test to the next.
constexpr char kNotFound[] = "路径不存在，源文件可能已移动或删除";
constexpr char kOutside[] = "路径不在任何已登记案件的文件夹内";
constexpr char kTooBroad[] = "案件文件夹范围过大，请选择具体的案件目录";
constexpr char kRoot[] = "不能把文件系统根目录登记为案件文件夹";

// Does not touch the disk, so tests can name missing folders and plain files on purpose. The path
// is kept exactly as given, which the "stored as sent" checks rely on.
CaseCandidate candidate(const std::string& id, const std::string& path, bool selected = true) {
  CaseCandidate c;
  c.id = id;
  c.sourcePath = path;
  // A path ending in a slash, such as "/x/home/", has an empty filename, so folderName is empty
  // for it and for "/".
  c.folderName = fs::path(path).filename().string();
  c.suggestedName = "案件" + id;
  c.role = "原告代理";
  c.stage = "一审";
  c.fileCount = 1;
  c.status = CandidateStatus::ready;
  c.selected = selected;
  return c;
}

// home/案件/甲 is registered; its sibling 甲乙 is not. Links lead in and out.
class PathPolicy : public ::testing::Test {
 protected:
  // Must stay the first member: app and jia are initialised from it, and being destroyed in
  // reverse order they are gone before the folder is.
  TempDir tmp;
  FakePlatform app{tmp.path()};
  fs::path jia = tmp / "home" / "案件" / "甲";

  // The files come first because link-out is created inside jia, which has to exist by then.
  void SetUp() override {
    write_file(jia / "a.txt", "a");
    write_file(tmp / "home" / "案件" / "甲乙" / "b.txt", "b");
    write_file(tmp / "outside" / "secret.txt", "s");
    write_file(app.downloads_ / "d.txt", "d");
    fs::create_directory_symlink(tmp / "outside", jia / "link-out");
    fs::create_directory_symlink(jia, tmp / "link-in");
    // This is the only registration the table rows see, so every other allowed root comes from
    // Downloads. A fatal failure here keeps the test body from running on a half-built tree.
    auto imported = import_case_candidates(app, {candidate("1", jia.string())});
    ASSERT_TRUE(imported.ok()) << imported.error();
  }
};

struct PolicyCase {
  const char* label;
  // A std::string because one row holds a NUL byte, where a plain C string would end early.
  std::string path;        // relative to the temporary folder
  // Also selects the branch of the test: nullptr means the path must be refused with message.
  const char* authorised;  // the canonical answer relative to the temporary folder, or nullptr
  const char* message;
};

// googletest finds this by argument lookup and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.label; }

class PolicyTable : public PathPolicy, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(PolicyTable, AuthorisesOnlyInsideAllowedRoots) {
  const auto& c = GetParam();
  // Joining with / leaves "." and ".." in place, so the function under test has to resolve them
  // itself.
  auto got = authorize_case_path(app, (tmp.path() / c.path).string());
  if (c.authorised) {
    ASSERT_TRUE(got.ok()) << got.error();
    // The answer is the resolved path and not the one sent: link-in/a.txt comes back as
    // home/案件/甲/a.txt. The comparison holds only while the temporary folder's own path contains no
    // links.
    EXPECT_EQ(*got, tmp / c.authorised);
  } else {
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), c.message);
  }
}

// Both link rows are judged by their target, not by where the link sits. NulInside needs its
// explicit length: 5 + 6 + 1 + 3 bytes up to 甲, one NUL, then 6 for "/a.txt" make 22. Cut at the
// NUL it would name 甲 itself, which is allowed, so the row shows that no truncation happens.
// Labels become test names and so use only ASCII letters.
INSTANTIATE_TEST_SUITE_P(
    Table, PolicyTable,
    ::testing::Values(PolicyCase{"TheFolderItself", "home/案件/甲", "home/案件/甲", nullptr},
                      PolicyCase{"AFileInside", "home/案件/甲/a.txt", "home/案件/甲/a.txt", nullptr},
                      PolicyCase{"SiblingExtendingTheName", "home/案件/甲乙/b.txt", nullptr, kOutside},
                      PolicyCase{"LinkIn", "link-in/a.txt", "home/案件/甲/a.txt", nullptr},
                      PolicyCase{"LinkOut", "home/案件/甲/link-out/secret.txt", nullptr, kOutside},
                      PolicyCase{"DotDotOut", "home/案件/甲/../甲乙/b.txt", nullptr, kOutside},
                      PolicyCase{"DotDotBackIn", "home/案件/甲乙/../甲/./a.txt", "home/案件/甲/a.txt", nullptr},
                      PolicyCase{"Downloads", "home/Downloads/d.txt", "home/Downloads/d.txt", nullptr},
                      PolicyCase{"ParentOfTheRoot", "home/案件", nullptr, kOutside},
                      PolicyCase{"Missing", "home/案件/甲/无.txt", nullptr, kNotFound},
                      PolicyCase{"NulInside", std::string("home/案件/甲\0/a.txt", 22), nullptr, kNotFound}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PathPolicy, AMissingPathIsReportedBeforeABrokenRegistry) {
  // A regular file where the data folder should be: the registry cannot be opened.
  fs::remove_all(app.data_);
  // No directory can be created below a regular file, so every attempt to open the registry from
  // here on fails.
  write_file(tmp / "blocker", "");
  app.data_ = tmp / "blocker" / "data";

  // The registry is just as broken for this call, yet the reply speaks of the path, so existence
  // is tested first.
  auto missing = authorize_case_path(app, (jia / "无.txt").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), kNotFound);

  // This file lies in the folder SetUp registered, but without a readable registry that cannot be
  // known. The reply is the registry's error and not kOutside.
  auto existing = authorize_case_path(app, (jia / "a.txt").string());
  ASSERT_FALSE(existing.ok());
  EXPECT_TRUE(existing.error().starts_with("无法创建应用数据目录：")) << existing.error();
}

TEST_F(PathPolicy, ARemovedRegistrationIsWithdrawnAtOnceAndAVanishedFolderOnlyDropsOut) {
  const fs::path yi = tmp / "home" / "案件" / "乙";
  write_file(yi / "c.txt", "c");
  ASSERT_TRUE(import_case_candidates(app, {candidate("2", yi.string())}).ok());
  ASSERT_TRUE(authorize_case_path(app, (yi / "c.txt").string()).ok());

  ASSERT_TRUE(remove_local_case(app, "2").ok());
  // The file is still on disk, so the answer has to be kOutside and not kNotFound. Its change from
  // the call before the removal shows that authorisation follows the registry's present content.
  auto withdrawn = authorize_case_path(app, (yi / "c.txt").string());
  ASSERT_FALSE(withdrawn.ok());
  EXPECT_EQ(withdrawn.error(), kOutside);

  // import_case_candidates accepts a folder that does not exist; the existence check belongs to
  // create_cases.
  ASSERT_TRUE(import_case_candidates(app, {candidate("3", (tmp / "gone").string())}).ok());
  EXPECT_TRUE(authorize_case_path(app, (jia / "a.txt").string()).ok());
  // Cases 1 and 3 are both registered now, but "gone" cannot be resolved and yields no root,
  // without spoiling the root of case 1.
  EXPECT_EQ(allowed_case_roots(*load_local_cases(app)), std::vector<fs::path>{jia});
}

TEST(PathPolicyEmpty, WithoutRegistrationsOnlyDownloadsIsOpen) {
  TempDir tmp;
  FakePlatform app{tmp.path()};
  write_file(tmp / "case" / "a.txt", "");
  write_file(app.downloads_ / "d.txt", "");

  EXPECT_TRUE(authorize_case_path(app, (app.downloads_ / "d.txt").string()).ok());
  // The file exists, so this is a refusal for its place and not for a missing path.
  auto other = authorize_case_path(app, (tmp / "case" / "a.txt").string());
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error(), kOutside);

  // A Downloads folder that does not exist adds no root.
  fs::remove_all(app.downloads_);
  auto again = authorize_case_path(app, (tmp / "case" / "a.txt").string());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), kOutside);
}

TEST(PathPolicyEmpty, RelativeHomeAndDownloadsNameNothingBelowTheWorkingFolder) {
  TempDir tmp;
  FakePlatform app{tmp.path()};
  write_file(tmp / "cases" / "Downloads" / "d.txt", "");
  // The working folder belongs to the whole process. It is restored before the first ASSERT,
  // because an early return would leave later tests inside a deleted folder.
  const fs::path before = fs::current_path();
  fs::current_path(tmp / "cases");
  app.home_ = ".";
  app.downloads_ = "Downloads";
  // Resolved against the working folder, "Downloads" would be exactly the folder holding this
  // file, so a refusal shows that a relative setting opens nothing.
  auto read = authorize_case_path(app, (tmp / "cases" / "Downloads" / "d.txt").string());
  // Resolved the same way, "." would be this very candidate, and it would be refused as too broad.
  // Its registration shows that a relative home is left out of the check.
  auto created = create_cases(app, {candidate("1", (tmp / "cases").string())}, RegistrationScope::any_folder());
  fs::current_path(before);

  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), kOutside);
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(created->created, 1u);
}

// The arguments are the path, then the root. A root lies inside itself, but "/a/bc" does not lie
// in "/a/b" although its text begins with it.
TEST(LiesInside, ComparesWholeComponents) {
  EXPECT_TRUE(lies_inside("/a/b", "/a/b"));
  EXPECT_TRUE(lies_inside("/a/b/c", "/a/b"));
  EXPECT_TRUE(lies_inside("/a", "/"));
  EXPECT_FALSE(lies_inside("/a/bc", "/a/b"));
  EXPECT_FALSE(lies_inside("/a", "/a/b"));
}

// ---- create_cases ----

struct CheckCase {
  const char* label;
  std::string path;  // "~" stands for the temporary folder
  bool selected;
  // A "~" is replaced here as well, but only the first one, so a message can name the path once.
  std::string message;  // empty: registered (or skipped when not selected)
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

// Nothing is registered beforehand, so the data folder does not exist until create_cases opens the
// registry.
class CreateChecks : public ::testing::TestWithParam<CheckCase> {
 protected:
  TempDir tmp;
  FakePlatform app{tmp.path()};
};

TEST_P(CreateChecks, RefusesOrRegisters) {
  const auto& c = GetParam();
  fs::create_directories(app.home_ / "案件" / "甲");
  write_file(app.home_ / "案件" / "file.pdf", "");
  std::string path = c.path;
  // Plain text replacement keeps the spelling: "~/home/" retains its trailing slash, while "/" and
  // "/.." pass through untouched.
  if (path.starts_with("~")) path = tmp.path().string() + path.substr(1);
  std::string message = c.message;
  if (const auto at = message.find('~'); at != std::string::npos) message.replace(at, 1, tmp.path().string());

  auto result = create_cases(app, {candidate("1", path, c.selected)}, RegistrationScope::any_folder());
  if (message.empty()) {
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->created, c.selected ? 1u : 0u);
    EXPECT_EQ(result->skipped, c.selected ? 0u : 1u);
    ASSERT_EQ(result->cases.size(), c.selected ? 1u : 0u);
    if (c.selected) {
      // The checks work on the resolved folder, but the stored text keeps its "..", as the row
      // with 案件/../案件/甲 shows.
      EXPECT_EQ(result->cases[0].sourcePath, path) << "stored as sent";
    }
  } else {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), message);
    // Holds only because nothing in this test has opened the registry before; it proves that the
    // checks run ahead of any write.
    EXPECT_FALSE(fs::exists(app.data_)) << "the registry was opened";
  }
}

// Home and its ancestors are too broad, while a folder below home is accepted. "/" is an ancestor
// of home too but has its own message, so the root check has to win, also for "/..", which
// resolves to "/". The unselected row names a missing folder and still succeeds, since skipped
// candidates are not checked.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateChecks,
    ::testing::Values(
        CheckCase{"BelowHome", "~/home/案件/甲", true, ""},
        CheckCase{"BelowHomeSpelledWithDotDot", "~/home/案件/../案件/甲", true, ""},
        CheckCase{"UnselectedMissingIsSkipped", "~/无", false, ""},
        CheckCase{"Missing", "~/home/无", true, "案件文件夹不存在：~/home/无"},
        CheckCase{"AFile", "~/home/案件/file.pdf", true, "案件路径不是文件夹：~/home/案件/file.pdf"},
        CheckCase{"Home", "~/home", true, kTooBroad},
        CheckCase{"HomeWithTrailingSlash", "~/home/", true, kTooBroad},
        CheckCase{"AncestorOfHome", "~", true, kTooBroad},
        CheckCase{"FileSystemRoot", "/", true, kRoot},
        CheckCase{"RootSpelledWithDotDot", "/..", true, kRoot}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CreateCases, ASecondFailingCandidateRegistersNeither) {
  TempDir tmp;
  FakePlatform app{tmp.path()};
  fs::create_directories(app.home_ / "甲");
  // The first candidate is valid by itself, so an implementation that checked and stored one at a
  // time would leave it registered.
  auto result = create_cases(app, {candidate("1", (app.home_ / "甲").string()), candidate("2", (app.home_ / "乙").string())}, RegistrationScope::any_folder());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "案件文件夹不存在：" + (app.home_ / "乙").string());
  // Has to precede load_local_cases, which creates the registry when there is none.
  EXPECT_FALSE(fs::exists(app.data_));
  auto listed = load_local_cases(app);
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_TRUE(listed->empty());
}

TEST(CreateCases, AHomeThatCannotBeResolvedDoesNotStopTheRegistration) {
  TempDir tmp;
  FakePlatform app{tmp.path()};
  fs::create_directories(tmp / "cases");
  // By its text this home lies below the candidate, which would make the candidate an ancestor of
  // home and too broad. A home that does not resolve is left out of that comparison.
  app.home_ = tmp / "cases" / "no-such-home";
  auto result = create_cases(app, {candidate("1", (tmp / "cases").string())}, RegistrationScope::any_folder());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->created, 1u);
}

// ---- the window's registration scope ----

constexpr char kNotChosen[] = "案件文件夹不在您选择的文件夹范围内，请重新选择：";
// Like kNotChosen, this is only the start of the message; the path as sent follows it.
constexpr char kHidden[] = "不能把隐藏文件夹登记为案件文件夹：";

struct ScopeCase {
  const char* label;
  std::string path;     // relative to home
  std::string refusal;  // empty: registered; otherwise the text before the path as sent
};

void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.label; }

// The user chose home/在办案件 and home/.案卷 in the dialog; home/旧案 was registered in an earlier run;
// home/.ssh and home/其他 were never chosen. Links lead out of the chosen folder and into it.
class WindowScope : public ::testing::TestWithParam<ScopeCase> {
 protected:
  TempDir tmp;
  FakePlatform app{tmp.path()};
  FolderGrants grants;

  void SetUp() override {
    for (const char* folder : {"在办案件/甲", "在办案件/.git", "旧案/子", ".ssh", "其他", ".案卷/乙"}) {
      fs::create_directories(app.home_ / folder);
    }
    fs::create_directory_symlink(app.home_ / "其他", app.home_ / "在办案件" / "链到其他");
    fs::create_directory_symlink(app.home_ / ".ssh", app.home_ / "在办案件" / "钥匙");
    fs::create_directory_symlink(app.home_ / "在办案件" / "甲", app.home_ / "其他" / "链到甲");
    // Registered with any_folder because nothing has been granted yet.
    auto earlier = create_cases(app, {candidate("old", (app.home_ / "旧案").string())}, RegistrationScope::any_folder());
    ASSERT_TRUE(earlier.ok()) << earlier.error();
    // Granting comes after the folders are created, since a folder that does not resolve grants
    // nothing.
    grants.grant((app.home_ / "在办案件").string());
    grants.grant((app.home_ / ".案卷").string());
  }
};

TEST_P(WindowScope, RegistersOnlyChosenOrRegisteredFoldersThatAreNotHidden) {
  const auto& c = GetParam();
  const std::string path = (app.home_ / c.path).string();
  auto result = create_cases(app, {candidate("new", path)}, RegistrationScope::granted_by(grants));
  if (c.refusal.empty()) {
    ASSERT_TRUE(result.ok()) << result.error();
    ASSERT_EQ(result->cases.size(), 1u);
    EXPECT_EQ(result->cases[0].sourcePath, path);
  } else {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.refusal + path);
    auto listed = load_local_cases(app);
    ASSERT_TRUE(listed.ok()) << listed.error();
    // Counted before the any_folder call below, which registers the refused path after all.
    EXPECT_EQ(listed->size(), 1u) << "only the earlier registration";
  }
  // The command-line driver keeps only the registration checks.
  auto anywhere = create_cases(app, {candidate("cli", path)}, RegistrationScope::any_folder());
  // Succeeds for refused and hidden folders, and also for a path registered a moment ago under
  // another id.
  EXPECT_TRUE(anywhere.ok()) << anywhere.error();
}

// A grant covers everything below the chosen folder, whereas an earlier registration covers just
// that folder: 旧案 passes and 旧案/子 does not. The hidden rule is decided first, so .ssh gets kHidden
// although it was never chosen, and it looks at parents too, so 乙 is refused for lying in .案卷.
// Links count as their target.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowScope,
    ::testing::Values(ScopeCase{"TheChosenFolder", "在办案件", ""},
                      ScopeCase{"BelowTheChosenFolder", "在办案件/甲", ""},
                      ScopeCase{"ChosenFolderWithTrailingSlash", "在办案件/", ""},
                      ScopeCase{"AlreadyRegistered", "旧案", ""},
                      ScopeCase{"AlreadyRegisteredSpelledWithDotDot", "在办案件/../旧案", ""},
                      ScopeCase{"ALinkIntoTheChosenFolder", "其他/链到甲", ""},
                      ScopeCase{"NeverChosen", "其他", kNotChosen},
                      ScopeCase{"DotDotOutOfTheChosenFolder", "在办案件/../其他", kNotChosen},
                      ScopeCase{"ALinkOutOfTheChosenFolder", "在办案件/链到其他", kNotChosen},
                      ScopeCase{"BelowARegisteredFolderIsNotTheFolder", "旧案/子", kNotChosen},
                      ScopeCase{"HiddenNeverChosen", ".ssh", kHidden},
                      ScopeCase{"HiddenBelowTheChosenFolder", "在办案件/.git", kHidden},
                      ScopeCase{"ALinkToAHiddenFolder", "在办案件/钥匙", kHidden},
                      ScopeCase{"HiddenEvenWhenChosen", ".案卷/乙", kHidden}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FolderGrants, GrantsOnlyFoldersThatExistAndComparesWholeComponents) {
  TempDir tmp;
  fs::create_directories(tmp / "甲");
  fs::create_directories(tmp / "甲乙");
  FolderGrants grants;
  grants.grant((tmp / "无" / "..").string());  // does not resolve: grants nothing, not tmp
  grants.grant((tmp / "甲").string());
  EXPECT_TRUE(grants.covers(tmp / "甲"));
  // 子 does not exist on disk; coverage is decided from the path's components.
  EXPECT_TRUE(grants.covers(tmp / "甲" / "子"));
  EXPECT_FALSE(grants.covers(tmp / "甲乙"));
  EXPECT_FALSE(grants.covers(tmp.path()));
}

TEST(CreateCases, AnUnchosenFolderAmongChosenOnesRegistersNone) {
  TempDir tmp;
  FakePlatform app{tmp.path()};
  fs::create_directories(app.home_ / "选过" / "甲");
  fs::create_directories(app.home_ / "没选");
  FolderGrants grants;
  grants.grant((app.home_ / "选过").string());
  // The third candidate is neither chosen nor present, but it is unselected and must not influence
  // the result. The error therefore names the second.
  auto result = create_cases(app,
                             {candidate("1", (app.home_ / "选过" / "甲").string()),
                              candidate("2", (app.home_ / "没选").string()),
                              candidate("3", (app.home_ / "也没选").string(), false)},
                             RegistrationScope::granted_by(grants));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kNotChosen + (app.home_ / "没选").string());
  auto listed = load_local_cases(app);
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_TRUE(listed->empty());
}

}  // namespace
}  // namespace vemo
