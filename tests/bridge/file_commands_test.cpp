// The file commands against real folders in a temporary folder. The path check here admits
// everything below one "case" folder, as the path policy would for a registered folder.

#include "bridge/file_commands.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "lib/text/base64.h"
#include "support/fake_platform.h"
#include "support/temp_env.h"

namespace vemo {
namespace {

using testing::entries;
using testing::FakePlatform;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Both texts come from `within` below, so a test that receives one knows that the command passed
// on the refusal of the path check unchanged.
constexpr char kNotFound[] = "路径不存在，源文件可能已移动或删除";
constexpr char kOutside[] = "路径不在任何已登记案件的文件夹内";

// Resolves links and ".." first and compares afterwards, so the answer depends on where the item
// really lies. `root` must itself be canonical, since the comparison is by path elements only.
// With root /t/案件A, the file /t/外部/x.txt becomes ../外部/x.txt and is refused, while the root itself
// becomes "." and is admitted.
PathCheck within(const fs::path& root) {
  return [root](std::string_view text) -> Result<fs::path> {
    std::string s(text);
    // c_str() would end at the NUL, so "a\0b" would be resolved as "a", a different item.
    if (s.find('\0') != std::string::npos) return fail(kNotFound);
    // With a null buffer realpath allocates the result, which has to be freed here. It returns
    // null when the item does not exist.
    char* resolved = ::realpath(s.c_str(), nullptr);
    if (!resolved) return fail(kNotFound);
    fs::path p(resolved);
    ::free(resolved);
    const auto rel = p.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return fail(kOutside);
    return p;
  };
}

class FileCommands : public ::testing::Test {
 protected:
  // Has to be declared first: the other members are built from its path. case_dir is only a name
  // until SetUp creates the folder.
  TempDir tmp;
  fs::path case_dir = tmp / "案件A";
  FakePlatform app{tmp.path()};
  PathCheck check = within(case_dir);
  void SetUp() override { fs::create_directories(case_dir); }
};

// ---- save_case_file: the name that ends up on disk ----

struct SaveNameCase {
  // Cleaning replaces each forbidden character by one underscore, so "a/b:c?.pdf" gives
  // "a_b_c_.pdf". Blanks at both ends are dropped, including the ideographic and no-break spaces,
  // but those inside the name stay.
  std::string requested;
  std::vector<std::string> existing;  // files already in the folder, with their own bytes
  // When the cleaned name is taken, the lowest free number is put before the last dot, so a gap at
  // 1 is filled even if 2 exists. A dot at the very start does not begin an extension: ".bashrc"
  // becomes ".bashrc（1）".
  std::string written;
};

void PrintTo(const SaveNameCase& c, std::ostream* os) { *os << c.requested; }

class SaveName : public FileCommands, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveName, WritesTheExpectedNameAndLeavesExistingFilesAlone) {
  const auto& c = GetParam();
  // Each file holds its own name, so an overwritten or swapped file shows up in the comparison
  // after the save.
  for (const auto& name : c.existing) write_file(case_dir / name, "old:" + name);

  auto saved = save_case_file(app, check, case_dir.string(), c.requested, "aGVsbG8=");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, (case_dir / c.written).string());
  EXPECT_EQ(read_file(case_dir / c.written), "hello");
  for (const auto& name : c.existing) EXPECT_EQ(read_file(case_dir / name), "old:" + name);
  // Exactly one item more than before: a temporary file left behind would fail here too.
  EXPECT_EQ(entries(case_dir).size(), c.existing.size() + 1);
}

// A Windows device name gets a leading underscore only if everything before the last dot is that
// name, in either case. "Com3.docx" qualifies; "con.tar.gz" does not, because its stem is
// "con.tar", nor does "lpt9 .txt" with its inner blank. COM10 and LPT0 are outside the reserved
// range. The underscore is added before the search for a free name, hence "_CON（1）.txt". A line
// break at the end is trimmed like a blank, though one inside the name is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveName,
    ::testing::Values(
        SaveNameCase{"a/b:c?.pdf", {}, "a_b_c_.pdf"},
        SaveNameCase{"\"*<>|\\.txt", {}, "______.txt"},
        SaveNameCase{"///", {}, "___"},
        SaveNameCase{"  报告.pdf  ", {}, "报告.pdf"},
        SaveNameCase{"\u3000\t报告.pdf\u00a0\u2003", {}, "报告.pdf"},
        SaveNameCase{"内\u3000部.txt", {}, "内\u3000部.txt"},
        SaveNameCase{"NUL", {}, "_NUL"},
        SaveNameCase{"Com3.docx", {}, "_Com3.docx"},
        SaveNameCase{" lpt9.txt ", {}, "_lpt9.txt"},
        SaveNameCase{"lpt9 .txt", {}, "lpt9 .txt"},
        SaveNameCase{"COM10.txt", {}, "COM10.txt"},
        SaveNameCase{"LPT0", {}, "LPT0"},
        SaveNameCase{"con.tar.gz", {}, "con.tar.gz"},
        SaveNameCase{".con", {}, ".con"},
        SaveNameCase{"报告.pdf", {"报告.pdf"}, "报告（1）.pdf"},
        SaveNameCase{"报告.pdf", {"报告.pdf", "报告（1）.pdf"}, "报告（2）.pdf"},
        SaveNameCase{"报告.pdf", {"报告.pdf", "报告（2）.pdf"}, "报告（1）.pdf"},
        SaveNameCase{"说明", {"说明"}, "说明（1）"},
        SaveNameCase{"archive.tar.gz", {"archive.tar.gz"}, "archive.tar（1）.gz"},
        SaveNameCase{"CON.txt", {"_CON.txt"}, "_CON（1）.txt"},
        SaveNameCase{".bashrc", {".bashrc"}, ".bashrc（1）"},
        SaveNameCase{"尾点.", {"尾点."}, "尾点（1）."},
        SaveNameCase{"报告.pdf\r\n", {}, "报告.pdf"}));

// A file name takes at most 255 bytes: a suffix shortens the stem, on a character boundary, to fit.
std::string repeat(std::string_view piece, std::size_t times) {
  // Counts pieces, not bytes: "甲" is three bytes in UTF-8, so 83 of them make 249 bytes.
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// "（1）" takes 7 bytes, as each full-width bracket is 3. With ".pdf" that leaves 255 - 7 - 4 = 244
// bytes for the stem. Of "甲" only 81 fit, 243 bytes, since an 82nd would be cut in the middle.
// Without an extension 248 bytes remain.
INSTANTIATE_TEST_SUITE_P(
    LongNames, SaveName,
    ::testing::Values(SaveNameCase{repeat("a", 249) + ".pdf", {repeat("a", 249) + ".pdf"}, repeat("a", 244) + "（1）.pdf"},
                      SaveNameCase{repeat("a", 249) + ".pdf",
                                   {repeat("a", 249) + ".pdf", repeat("a", 244) + "（1）.pdf"},
                                   repeat("a", 244) + "（2）.pdf"},
                      SaveNameCase{repeat("甲", 83) + ".pdf", {repeat("甲", 83) + ".pdf"}, repeat("甲", 81) + "（1）.pdf"},
                      SaveNameCase{repeat("c", 255), {repeat("c", 255)}, repeat("c", 248) + "（1）"},
                      SaveNameCase{"证" + repeat("b", 244) + ".pdf", {"证" + repeat("b", 244) + ".pdf"},
                                   "证" + repeat("b", 241) + "（1）.pdf"}));

// ---- save_case_file: a save cut short ----

TEST_F(FileCommands, ASaveKilledMidWriteLeavesNoFileUnderTheNameAndTheNextSaveSweepsIt) {
  // Decodes to 4 MiB, well past the 1 MiB limit set in the child, so the save cannot finish.
  const std::string content = encode_base64(std::vector<std::uint8_t>(4 << 20, 7));
  // A separate process takes the limit and the kill, so the test runner keeps its own limits and
  // survives.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not reach the assertions below. It ends by SIGKILL or, if the save returns, by
  // _exit(0), and the wait status tells the two apart.
  if (child == 0) {
    // The file-size limit stops the write after 1 MiB, and the child then dies by SIGKILL there.
    ::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    (void)save_case_file(app, check, case_dir.string(), "卷宗.pdf", content);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  // The bytes go into a temporary file, so 卷宗.pdf does not exist after the kill and the
  // half-written data is seen only under the temporary's name.
  const auto left = entries(case_dir);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".vemo-save-") && left[0].ends_with(".part")) << left[0];
  EXPECT_EQ(fs::file_size(case_dir / left[0]), 1u << 20);

  // The killed process can no longer hold a lock on its temporary, so this save removes it and
  // also gets the plain name without a number.
  auto saved = save_case_file(app, check, case_dir.string(), "卷宗.pdf", "aGk=");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(entries(case_dir), std::vector<std::string>{"卷宗.pdf"});
  EXPECT_EQ(read_file(case_dir / "卷宗.pdf"), "hi");
}

// A lock on the temporary is what marks its save as still running. Only names with six characters
// between prefix and ".part" are swept, so "mine" with four is kept even though nobody locks it.
TEST_F(FileCommands, ATemporaryStillHeldByItsSaveIsLeftAlone) {
  const fs::path held = case_dir / ".vemo-save-abc123.part";
  write_file(held, "in progress");
  write_file(case_dir / ".vemo-save-mine.part", "not ours: another length");
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // flock belongs to the open file description, not to the process. The save therefore meets a
  // real conflict here although it runs in the same process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_TRUE(save_case_file(app, check, case_dir.string(), "甲.txt", "aGk=").ok());
  EXPECT_EQ(entries(case_dir), (std::vector<std::string>{".vemo-save-abc123.part", ".vemo-save-mine.part", "甲.txt"}));

  ::close(fd);  // its save has ended without finishing
  ASSERT_TRUE(save_case_file(app, check, case_dir.string(), "乙.txt", "aGk=").ok());
  // Closing the descriptor released the lock, so abc123 is gone now. The expected list is in byte
  // order, which puts 乙 (U+4E59) before 甲 (U+7532).
  EXPECT_EQ(entries(case_dir), (std::vector<std::string>{".vemo-save-mine.part", "乙.txt", "甲.txt"}));
}

TEST_F(FileCommands, SavingTheSameNameThreeTimesCountsUp) {
  std::vector<std::string> answers;
  for (int i = 0; i < 3; ++i) {
    auto saved = save_case_file(app, check, case_dir.string(), "报告.pdf", "");
    ASSERT_TRUE(saved.ok()) << saved.error();
    answers.push_back(*saved);
  }
  EXPECT_EQ(answers, (std::vector<std::string>{(case_dir / "报告.pdf").string(), (case_dir / "报告（1）.pdf").string(),
                                               (case_dir / "报告（2）.pdf").string()}));
}

TEST_F(FileCommands, ADanglingLinkCountsAsTakenAndIsNeverFollowed) {
  // The link's target does not exist, so a check that follows links would call the name free, and
  // a write through the link would create elsewhere.txt outside the folder.
  fs::create_symlink(tmp / "elsewhere.txt", case_dir / "x.txt");
  auto saved = save_case_file(app, check, case_dir.string(), "x.txt", "aGk=");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, (case_dir / "x（1）.txt").string());
  EXPECT_FALSE(fs::exists(tmp / "elsewhere.txt"));
  EXPECT_TRUE(fs::is_symlink(case_dir / "x.txt"));
}

TEST_F(FileCommands, EmptyContentWritesAnEmptyFile) {
  auto saved = save_case_file(app, check, case_dir.string(), "空.txt", "");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(fs::is_regular_file(case_dir / "空.txt"));
  EXPECT_EQ(fs::file_size(case_dir / "空.txt"), 0u);
}

TEST_F(FileCommands, BinaryContentArrivesByteForByte) {
  std::vector<std::uint8_t> bytes(1000);
  // 7 is odd, so the values run through all 256 bytes before repeating, NUL and line breaks
  // included. For example, i = 36 gives 255 and i = 37 wraps to 6.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  auto saved = save_case_file(app, check, case_dir.string(), "b.bin", encode_base64(bytes));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(read_file(case_dir / "b.bin"), std::string(bytes.begin(), bytes.end()));
}

TEST_F(FileCommands, AnswersTheCanonicalPathWhenTheFolderIsReachedThroughALink) {
  fs::create_directory_symlink(case_dir, tmp / "link");
  // operator/ keeps the ".." in the text. Resolved, link/.. is the parent of the case folder, and
  // the second "link" leads back into it.
  auto saved = save_case_file(app, check, (tmp / "link" / ".." / "link").string(), "a.txt", "");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(*saved, (case_dir / "a.txt").string());
}

TEST_F(FileCommands, WithoutTargetFolderSavesIntoDownloadsAndCreatesIt) {
  // No target and an empty target mean the same. The folder is removed at the end of each round so
  // that the second one has to create it again.
  for (const std::optional<std::string>& target : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    ASSERT_FALSE(fs::exists(app.downloads_));
    auto saved = save_case_file(app, check, target, "下载.txt", "eA==");
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(*saved, (app.downloads_ / "下载.txt").string());
    EXPECT_EQ(read_file(app.downloads_ / "下载.txt"), "x");
    fs::remove_all(app.downloads_);
  }
}

TEST_F(FileCommands, TheLastFreeNumberIsUsedAndThenTheNamesRunOut) {
  write_file(case_dir / "r.txt", "");
  // Takes the plain name and the numbers up to one below the limit. The first save gets the limit
  // itself, 10000, and the next one finds no number left.
  for (unsigned n = 1; n < kMaxNameSuffix; ++n) write_file(case_dir / ("r（" + std::to_string(n) + "）.txt"), "");
  auto last = save_case_file(app, check, case_dir.string(), "r.txt", "");
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_EQ(*last, (case_dir / "r（10000）.txt").string());
  auto none = save_case_file(app, check, case_dir.string(), "r.txt", "");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "同名文件过多，无法生成不重名的文件");
}

// ---- save_case_file: refusals, in the order of the checks ----

constexpr char kNameControl[] = "文件名不能包含换行等控制字符";
// A Chinese character of this kind takes 3 bytes in UTF-8, and 255 / 3 = 85.
constexpr char kNameLong[] = "文件名过长：最多 255 字节（约 85 个汉字）";

struct SaveRefusal {
  const char* label;
  const char* target;  // relative to the temporary folder; "" means Downloads
  // A std::string with an explicit length, because one case has a NUL inside the name and a C
  // string would end there.
  std::string name;
  const char* content;
  std::string message;  // exact, or the leading text when it ends with "："
};

void PrintTo(const SaveRefusal& c, std::ostream* os) { *os << c.label; }

class SaveRefused : public FileCommands, public ::testing::WithParamInterface<SaveRefusal> {};

TEST_P(SaveRefused, AnswersTheMessageAndCreatesNothing) {
  const auto& c = GetParam();
  write_file(case_dir / "存在.txt", "keep");
  // The outside folder has to exist, otherwise its case would be refused as not found instead of
  // as outside.
  write_file(tmp / "外部" / "x.txt", "");
  fs::create_directories(app.downloads_);
  const std::string target = *c.target ? (tmp / c.target).string() : std::string();

  auto saved = save_case_file(app, check, target, c.name, c.content);
  ASSERT_FALSE(saved.ok());
  // Only the lead is fixed; what follows the colon is the cause, and the test asks no more than
  // that there is one.
  if (c.message.ends_with("：")) {
    EXPECT_TRUE(saved.error().starts_with(c.message)) << saved.error();
    EXPECT_GT(saved.error().size(), c.message.size()) << "the cause follows the colon";
  } else {
    EXPECT_EQ(saved.error(), c.message);
  }
  // Lists the whole folder, so a leftover temporary counts as a failure too.
  EXPECT_EQ(entries(case_dir), std::vector<std::string>{"存在.txt"});
  EXPECT_TRUE(entries(app.downloads_).empty());
  EXPECT_EQ(read_file(case_dir / "存在.txt"), "keep");
}

// The checks run in the order target, name, content: the case with all three wrong answers for the
// target. Base64 has to be in its one strict form. "aGk=" is "hi", while "aGl=" differs only in
// bits that no byte uses and is refused. The length limit counts bytes: 252 + 4 = 256 and 86 * 3 =
// 258 are both too long.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveRefused,
    ::testing::Values(
        SaveRefusal{"SpacesOnly", "案件A", "  \u3000 ", "", "文件名非法"},
        SaveRefusal{"Dot", "案件A", ".", "", "文件名非法"},
        SaveRefusal{"DotDot", "案件A", " .. ", "", "文件名非法"},
        SaveRefusal{"Empty", "案件A", "", "", "文件名非法"},
        SaveRefusal{"NulInName", "案件A", std::string("a\0b.txt", 7), "", kNameControl},
        SaveRefusal{"LineBreakInName", "案件A", "报\n告.txt", "", kNameControl},
        SaveRefusal{"EscapeInName", "案件A", "a\x1B[2J.txt", "", kNameControl},
        SaveRefusal{"C1ControlInName", "案件A", "a\u0085b.txt", "", kNameControl},
        SaveRefusal{"NameOver255Bytes", "案件A", std::string(252, 'a') + ".pdf", "", kNameLong},
        SaveRefusal{"ChineseNameOver255Bytes", "案件A", repeat("甲", 86), "", kNameLong},
        SaveRefusal{"BadNameBeforeBadContentToo", "案件A", "a\tb", "!", kNameControl},
        SaveRefusal{"NoPadding", "案件A", "a.txt", "aGk", "base64 数据非法："},
        SaveRefusal{"UnusedBitsSet", "案件A", "a.txt", "aGl=", "base64 数据非法："},
        SaveRefusal{"WhiteSpace", "案件A", "a.txt", "aGVs bG8=", "base64 数据非法："},
        SaveRefusal{"LineBreak", "案件A", "a.txt", "aGVs\nbG8=", "base64 数据非法："},
        SaveRefusal{"UrlAlphabet", "案件A", "a.txt", "-_-_", "base64 数据非法："},
        SaveRefusal{"PaddingInside", "案件A", "a.txt", "aA==aA==", "base64 数据非法："},
        SaveRefusal{"ExistingNameBadContent", "案件A", "存在.txt", "!!!!", "base64 数据非法："},
        SaveRefusal{"TargetIsAFile", "案件A/存在.txt", "a.txt", "", "目标目录不存在"},
        SaveRefusal{"TargetOutside", "外部", "a.txt", "", kOutside},
        SaveRefusal{"TargetMissing", "案件A/无", "a.txt", "", kNotFound},
        SaveRefusal{"BadTargetBeforeBadName", "外部", "..", "!", kOutside},
        SaveRefusal{"BadNameBeforeBadContent", "案件A", "  ", "!", "文件名非法"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileCommands, ADownloadsPathThatIsAFileIsNoFolder) {
  write_file(app.downloads_, "a file where the folder should be");
  auto saved = save_case_file(app, check, std::nullopt, "a.txt", "");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "目标目录不存在");
}

TEST_F(FileCommands, ARelativeDownloadsPathIsNoDownloadsFolder) {
  // What the resolver gives when no home folder is known: nothing may land in the working folder.
  const fs::path before = fs::current_path();
  // The working folder moves into the temporary one so that a relative "Downloads" created by
  // mistake would be found there.
  fs::current_path(tmp.path());
  app.downloads_ = "Downloads";
  auto saved = save_case_file(app, check, std::nullopt, "a.txt", "");
  fs::current_path(before);
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().starts_with("找不到下载目录：")) << saved.error();
  EXPECT_FALSE(fs::exists(tmp / "Downloads"));
}

TEST_F(FileCommands, AFailedWriteRemovesTheFileItCreated) {
  // The file-size limit makes the write fail after the file exists.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Ignoring the signal makes the write fail with an error; by default SIGXFSZ would end the test
  // process.
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, since an unprivileged process cannot raise its hard limit
  // again. The content is the 11 bytes of "hello world", so a limit of 4 stops it.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Limit and signal handler are put back straight after this call, before the first assertion can
  // leave the test.
  auto saved = save_case_file(app, check, case_dir.string(), "大.txt", "aGVsbG8gd29ybGQ=");
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);

  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().starts_with("写入文件失败：")) << saved.error();
  EXPECT_TRUE(entries(case_dir).empty());
}

// The check admits /proc because it is its own root here, so the failure arises only when the file
// is to be created.
TEST_F(FileCommands, CreatingInAFolderThatCannotTakeFilesIsAWriteError) {
  // No one, root included, creates a file in /proc: a failure for another reason than an existing item.
  auto saved = save_case_file(app, within("/proc"), "/proc", "a.txt", "");
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().starts_with("写入文件失败：")) << saved.error();
}

// ---- read_case_file ----

TEST_F(FileCommands, ReadsAFileAsPaddedBase64) {
  write_file(case_dir / "a.txt", "hello");
  write_file(case_dir / "empty.txt", "");
  auto hello = read_case_file(check, (case_dir / "a.txt").string());
  auto empty = read_case_file(check, (case_dir / "empty.txt").string());
  ASSERT_TRUE(hello.ok()) << hello.error();
  ASSERT_TRUE(empty.ok()) << empty.error();
  // Five bytes are one full group of three and a group of two, so the text has 8 characters and
  // ends in one "=".
  EXPECT_EQ(*hello, "aGVsbG8=");
  EXPECT_EQ(*empty, "");
}

struct ReadCase {
  // The test body compares this text to set up "Folder" and "Fifo", so renaming either in the
  // table needs the same change there.
  const char* label;
  std::uint64_t size;  // of the file "f" (sparse); 0 means the item is set up by label
  const char* message;  // empty: read succeeds
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadLimits : public FileCommands, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLimits, AnswersAsExpected) {
  const auto& c = GetParam();
  const fs::path item = case_dir / "f";
  const std::string label = c.label;
  if (label == "Folder") {
    fs::create_directory(item);
  } else if (label == "Fifo") {
    // Opening a FIFO for reading waits for a writer, and there is none. A plain blocking open
    // would hang here rather than fail.
    ASSERT_EQ(::mkfifo(item.c_str(), 0600), 0);
  } else {
    write_file(item, "");
    // Growing an empty file leaves a hole that reads as zeros, so the large cases need hardly any
    // disk space.
    fs::resize_file(item, c.size);
  }
  auto read = read_case_file(check, item.string());
  if (*c.message) {
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.message);
  } else {
    ASSERT_TRUE(read.ok()) << read.error();
    // Each started group of three bytes gives four characters: 5 bytes give (5 + 2) / 3 * 4 = 8. A
    // remainder of 1 ends in two "=" and a remainder of 2 in one, which is the 3 - size % 3 below.
    EXPECT_EQ(read->size(), (c.size + 2) / 3 * 4);
    // Zero bytes: "A" throughout, then the padding of the last group.
    EXPECT_EQ(read->find_first_not_of('A'), c.size % 3 == 0 ? std::string::npos : read->size() - (3 - c.size % 3));
  }
}

// The limit is inclusive: a file of exactly that size is still read, and one byte more is refused.
INSTANTIATE_TEST_SUITE_P(Table, ReadLimits,
                         ::testing::Values(ReadCase{"ExactlyTheLimit", kReadLimitBytes, ""},
                                           ReadCase{"OneByteMore", kReadLimitBytes + 1, "文件超过 100MB，暂不支持上传"},
                                           ReadCase{"Folder", 0, "路径不是文件"},
                                           ReadCase{"Fifo", 0, "路径不是文件"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileCommands, ReadRefusalsComeFromThePathCheck) {
  write_file(tmp / "外部" / "x.txt", "secret");
  auto outside = read_case_file(check, (tmp / "外部" / "x.txt").string());
  auto missing = read_case_file(check, (case_dir / "无.txt").string());
  auto nul = read_case_file(check, std::string("a\0b", 3));
  ASSERT_FALSE(outside.ok());
  ASSERT_FALSE(missing.ok());
  ASSERT_FALSE(nul.ok());
  EXPECT_EQ(outside.error(), kOutside);
  EXPECT_EQ(missing.error(), kNotFound);
  EXPECT_EQ(nul.error(), kNotFound);
}

// ---- open_case_path ----

TEST_F(FileCommands, OpensOrRevealsTheCanonicalItem) {
  write_file(case_dir / "a.pdf", "");
  fs::create_directory_symlink(case_dir, tmp / "link");
  ASSERT_TRUE(open_case_path(app, check, (tmp / "link" / "a.pdf").string(), false).ok());
  ASSERT_TRUE(open_case_path(app, check, (tmp / "link").string(), false).ok());
  ASSERT_TRUE(open_case_path(app, check, (case_dir / "a.pdf").string(), true).ok());
  // The fake records the calls in order. Paths given through the link must arrive resolved, and
  // the last argument of the command selects "reveal" over "open".
  const std::vector<std::pair<std::string, fs::path>> expected{
      {"open", case_dir / "a.pdf"}, {"open", case_dir}, {"reveal", case_dir / "a.pdf"}};
  EXPECT_EQ(app.calls, expected);
}

TEST_F(FileCommands, OpenPassesOnTheOpenerFailureAndChecksThePathFirst) {
  app.opener_result = fail("打开失败：没有默认程序");
  auto failed = open_case_path(app, check, case_dir.string(), true);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "打开失败：没有默认程序");

  // Drops whatever the first command recorded, so that the empty list below speaks only for the
  // refused path.
  app.calls.clear();
  auto missing = open_case_path(app, check, (case_dir / "无.pdf").string(), false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), kNotFound);
  EXPECT_TRUE(app.calls.empty());
}

}  // namespace
}  // namespace vemo
