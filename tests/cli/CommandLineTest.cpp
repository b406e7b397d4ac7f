// What every command has in common: the version, usage errors, and failure messages that
// name the command and the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "CliRun.h"
#include "cli/Cli.h"
#include "engines/EngineRegistry.h"
#include "engines/VersionText.h"
#include "song/STSong.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Result = test::CliResult;
using test::LineCount;
using test::RunCli;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("trillix-cli-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TSTSong song;
    song.SetEngine("TMB");
    song.Patterns[0].Length = 2;
    ASSERT_TRUE(song.SaveToFile(Song()));
    std::ofstream(Source()) << " NOP\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Song() const { return (dir_ / "tune.kxsong").string(); }
  std::string Source() const { return (dir_ / "player.asm").string(); }
  std::string Missing(const std::string& name) const { return (dir_ / "absent" / name).string(); }

  fs::path dir_;
};

TEST_F(CommandLineTest, VersionAndTheEnginesOfCompile) {
  for (const char* flag : {"--version", "-V"}) {
    const Result r = RunCli({flag});
    EXPECT_EQ(r.status, 0) << flag;
    EXPECT_EQ(r.out, "trillix-cli " + ProgramVersionText() + "\n") << flag;
  }
  const Result help = RunCli({"compile", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    EXPECT_THAT(help.out, HasSubstr(std::string(engine.Id) + " (" + std::string(engine.Name) + ")"));
  }
}

TEST_F(CommandLineTest, UsageErrorsExitWithTwoAndOneLineNamingTheOption) {
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{}, "subcommand"},
      {{"frob"}, "\"frob\""},
      {{"info", Song(), "--bogus"}, "--bogus"},
      {{"compile", Song()}, "--output"},
      {{"compile", Song(), "-o", "x.tap", "--border", "9"}, "--border"},
      {{"render", Song(), "-o", "x.wav", "--seconds", "abc"}, "--seconds"},
      {{"run", "x.tap", "--seconds", "3601"}, "--seconds: Value 3601 is not from 0 to 3600 seconds"},
      {{"run", "x.tap", "--seconds", "nan"}, "--seconds: Value nan is not from 0 to 3600 seconds"},
      {{"play", Song(), "--seconds", "nan"}, "--seconds: Value nan is not from 0"},
      {{"play", Song(), "--seconds", "inf"}, "--seconds: Value inf is not from 0"},
      {{"info", "-dash.kxsong"}, "-dash.kxsong is read as an option; to name a file that begins with \"-\", write "
                                 "./-dash.kxsong"},
      {{"play", Song(), "--from", "1", "--pattern", "2"}, "--pattern"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, StartsWith("trillix-cli"));
    EXPECT_THAT(r.err, HasSubstr(c.named));
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
  }
}

TEST_F(CommandLineTest, FailuresNameTheCommandAndTheFile) {
  const std::string folder = dir_.string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"info", folder}, "trillix-cli info: " + folder + " is a folder, not a song file"},
      {{"info", Missing("a.kxsong")}, "trillix-cli info: cannot open " + Missing("a.kxsong") + ": no such file"},
      {{"compile", folder, "-o", "x.tap"}, "trillix-cli compile: " + folder + " is a folder"},
      {{"compile", Missing("a.kxsong"), "-o", "x.tap"}, "trillix-cli compile: cannot open " + Missing("a.kxsong")},
      {{"compile", Song(), "-o", Missing("x.tap")},
       "trillix-cli compile: cannot write " + Missing("x.tap") + ": the folder " + (dir_ / "absent").string() +
           " does not exist"},
      {{"render", folder, "-o", "x.wav"}, "trillix-cli render: " + folder + " is a folder"},
      {{"render", Song(), "-o", Missing("x.wav")}, "trillix-cli render: cannot write " + Missing("x.wav")},
      {{"play", folder}, "trillix-cli play: " + folder + " is a folder"},
      {{"play", Song(), "--from", "5"}, "trillix-cli play: " + Song() + ": The song has no position 5"},
      {{"asm", folder, "-o", "x.bin"}, "trillix-cli asm: " + folder + " is a folder, not a source file"},
      {{"asm", Missing("a.asm"), "-o", "x.bin"}, "trillix-cli asm: cannot open " + Missing("a.asm") + ": no such file"},
      {{"run", folder}, "trillix-cli run: " + folder + " is a folder, not a tape file"},
      {{"rip", folder, "-o", "x.kxsong"}, "trillix-cli rip: " + folder + " is a folder, not a tape or snapshot file"},
      {{"rip", Missing("a.z80"), "--list"}, "trillix-cli rip: cannot open " + Missing("a.z80") + ": no such file"},
      {{"asm", Source(), "-o", Missing("x.bin")}, "trillix-cli asm: cannot write " + Missing("x.bin")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith(c.message));
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

// A pipe or a device as input would hang a command or grow it without end; a loop of
// symbolic links is no missing file.
TEST_F(CommandLineTest, InputsThatAreNoRegularFilesAreRefused) {
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = (dir_ / "loop").string();
  fs::create_symlink(dir_ / "loop2", loop);
  fs::create_symlink(dir_ / "loop", dir_ / "loop2");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"info", fifo}, "trillix-cli info: " + fifo + " is not a regular file"},
      {{"compile", fifo, "-o", "x.tap"}, "trillix-cli compile: " + fifo + " is not a regular file"},
      {{"render", fifo, "-o", "x.wav"}, "trillix-cli render: " + fifo + " is not a regular file"},
      {{"run", fifo}, "trillix-cli run: " + fifo + " is not a regular file"},
      {{"asm", fifo, "-o", "x.bin"}, "trillix-cli asm: " + fifo + " is not a regular file"},
      {{"asm", "/dev/zero", "-o", "x.bin"}, "trillix-cli asm: /dev/zero is not a regular file"},
      {{"info", loop}, "trillix-cli info: cannot open " + loop + ": its symbolic links lead round in a loop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith(c.message));
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
  }
}

// Outputs are written whole or not at all, into what a symbolic link leads to, and never
// replace a pipe or a device.
TEST_F(CommandLineTest, OutputsFollowLinksAndNeverReplaceWhatTheyWriteInto) {
  const struct {
    std::string name;
    std::vector<std::string> args;  // the output path follows
  } commands[] = {
      {"compile", {"compile", Song(), "--kind", "bin", "-o"}},
      {"render", {"render", Song(), "-o"}},
      {"asm", {"asm", Source(), "-o"}},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / (c.name + ".out");
    const fs::path link = dir_ / (c.name + ".link");
    fs::create_symlink(file.filename(), link);
    std::vector<std::string> args = c.args;
    args.push_back(link.string());
    const Result r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_GT(fs::file_size(file), 0u);
  }

  // asm replaces its old output whole: another name for the old file keeps the old bytes.
  const fs::path old = dir_ / "old.bin";
  std::ofstream(old) << "old bytes";
  fs::create_hard_link(old, dir_ / "alias.bin");
  EXPECT_EQ(RunCli({"asm", Source(), "-o", old.string()}).status, 0);
  std::ifstream alias(dir_ / "alias.bin");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(alias), {}), "old bytes");

  // A pipe is written into; a WAV file, whose sizes come last, is refused one.
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    piped.assign(std::istreambuf_iterator<char>(in), {});
  });
  const Result compiled = RunCli({"compile", Song(), "--kind", "bin", "-o", fifo});
  reader.join();
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  ASSERT_EQ(RunCli({"compile", Song(), "--kind", "bin", "-o", (dir_ / "plain.bin").string()}).status, 0);
  std::ifstream plain(dir_ / "plain.bin", std::ios::binary);
  EXPECT_EQ(piped, std::string(std::istreambuf_iterator<char>(plain), {}));
  const Result rendered = RunCli({"render", Song(), "-o", fifo});
  EXPECT_EQ(rendered.status, 1);
  EXPECT_THAT(rendered.err, HasSubstr("not to a pipe or a device"));
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// A full disk is named as such (/dev/full fails every write with "no space").
TEST_F(CommandLineTest, AFullDiskIsSaidToBeFull) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"compile", Song(), "--kind", "bin", "-o", "/dev/full"}, "could not be written: the disk is full"},
      {{"asm", Source(), "-o", "/dev/full"}, "cannot write /dev/full: the disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // Written into, never replaced by a regular file.
    EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);
  }
}

}  // namespace
}  // namespace trillix
