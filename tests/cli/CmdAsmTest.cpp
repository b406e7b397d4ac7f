#include <gtest/gtest.h>

#include "CliRun.h"

namespace trillix::cli {
namespace {

namespace fs = std::filesystem;

class AsmCommand : public test::CliFolderTest {
 protected:
  fs::path Source(const std::string& text) {
    const fs::path path = dir / "song.asm";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  int Asm(const fs::path& source, const fs::path& output) {
    return cli::Run({"asm", source.string(), "-o", output.string()}, out, err);
  }
};

TEST_F(AsmCommand, AssemblesASourceWithCrLfLines) {
  const fs::path bin = dir / "song.bin";
  EXPECT_EQ(Asm(Source("        ORG 32768\r\nSTART:  LD A,1\r\n        JR START\r\n"), bin), 0) << err.str();
  EXPECT_EQ(Read(bin), std::string("\x3E\x01\x18\xFC", 4));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "Assembly complete - 0 error(s), 0 warning(s).\n"
                       "4 bytes written to " + bin.string() + " (addresses 32768-32771)\n");
}

TEST_F(AsmCommand, NamesTheFileInDiagnosticsAndWritesNothingOnErrors) {
  struct Case {
    const char* source;
    const char* diagnostic;  // after "[Error] <file>, "
  };
  for (const Case& c : {Case{" NOP\n LD A,(IX+300)\n", "line 2: Index register offset too far."},
                        Case{"\n\n FOO 1,2\n", "line 3: Unknown Instruction - FOO 1,2"}}) {
    out.str("");
    err.str("");
    const fs::path source = Source(c.source);
    const fs::path bin = dir / "never.bin";
    EXPECT_EQ(Asm(source, bin), 1) << c.source;
    EXPECT_FALSE(fs::exists(bin)) << c.source;
    EXPECT_EQ(err.str(), "[Error] " + source.string() + ", " + c.diagnostic +
                             "\ntrillix-cli asm: " + source.string() +
                             ": Assembly terminated - 1 error(s), 0 warning(s).\n");
  }
}

TEST_F(AsmCommand, RefusesAMissingSourceAndMissingArguments) {
  EXPECT_EQ(Asm(dir / "absent.asm", dir / "out.bin"), 1);
  EXPECT_EQ(err.str(), "trillix-cli asm: cannot open " + (dir / "absent.asm").string() + ": no such file\n");
  EXPECT_NE(cli::Run({"asm", Source(" NOP\n").string()}, out, err), 0);  // no -o
}

}  // namespace
}  // namespace trillix::cli
