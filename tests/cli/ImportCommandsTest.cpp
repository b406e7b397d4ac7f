#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/Cli.h"
#include "song/STSong.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result RunCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = cli::Run(args, out, err);
  return {status, out.str(), err.str()};
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ImportCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("trillix-cli-import-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, std::string_view bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

constexpr std::string_view kModule =
    "[Module]\r\nVortexTrackerII=1\r\nTitle=Lark\r\nAuthor=Ann\r\nSpeed=3\r\nPlayOrder=L1,0\r\n\r\n"
    "[Pattern1]\r\n"
    "....|..|C-4 .... ....|E-4 .... ....|G-4 .... ....\r\n"
    "....|..|--- .... ....|--- .... ....|--- .... ....\r\n";

TEST_F(ImportCommandsTest, ImportVt2WritesTheSongWithTheChosenChannels) {
  const Result result = RunCli({"import-vt2", Write("lark.txt", kModule), "-o", Path("lark.kxsong"), "--exclude", "b"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Lark"));
  auto song = std::make_unique<TSTSong>();
  ASSERT_TRUE(song->LoadFromFile(Path("lark.kxsong")));
  EXPECT_EQ(song->Author, "Ann");
  EXPECT_EQ(song->Engine, "P1D");
  EXPECT_EQ(song->LayoutLength, 2);
  EXPECT_EQ(song->Patterns[1].Length, 2);
  EXPECT_EQ(song->Patterns[1].Tempo, 15);
  EXPECT_EQ(song->Patterns[1].Chan1[1], 30);  // C-4 from A
  EXPECT_EQ(song->Patterns[1].Chan2[1], 37);  // G-4 from C
}

TEST_F(ImportCommandsTest, ImportVt2FailuresWriteNothingAndSayWhyInOneLine) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"import-vt2", Write("bad.txt", "[Module]\nTitle=x\n"), "-o", Path("out.kxsong")},
       "does not appear to be a valid Vortex Tracker II Text Module"},
      {{"import-vt2", Path("missing.txt"), "-o", Path("out.kxsong")}, "no such file"},
      {{"import-vt2", Write("ok.txt", kModule), "-o", Path("no/such/dir/out.kxsong")}, "cannot write"},
  };
  for (const auto& c : cases) {
    const Result result = RunCli(c.args);
    EXPECT_NE(result.status, 0);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_FALSE(fs::exists(Path("out.kxsong")));
  }
}

}  // namespace
}  // namespace trillix
