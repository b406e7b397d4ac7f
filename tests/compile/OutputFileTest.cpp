#include "compile/OutputFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace trillix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(OutputFile, WritesAndReplacesLeavingNoTemporaryFile) {
  test::TempDir dir;
  const auto target = dir / "song.bin";
  test::WriteFileBytes(target, "old content that is longer");

  ASSERT_EQ(WriteFileAtomically(target, Bytes{1, 2, 3}), std::nullopt);
  EXPECT_EQ(test::ReadFileBytes(target), (Bytes{1, 2, 3}));
  EXPECT_THAT(dir.Names(), ElementsAre("song.bin"));

  ASSERT_EQ(WriteFileAtomically(target, Bytes{}), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

TEST(OutputFile, FailureLeavesTheExistingFileAlone) {
  test::TempDir dir;
  // The target is a folder that holds a file: it cannot be replaced by a file.
  std::filesystem::create_directory(dir / "taken");
  test::WriteFileBytes(dir / "taken" / "inside", "keep");
  const auto error = WriteFileAtomically(dir / "taken", Bytes{9});
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("Cannot write the file"));
  EXPECT_EQ(test::ReadFileBytes(dir / "taken" / "inside"), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_THAT(dir.Names(), ElementsAre("taken"));

  const auto missingFolder = WriteFileAtomically(dir / "no-such-folder" / "x.tap", Bytes{9});
  ASSERT_TRUE(missingFolder.has_value());
  EXPECT_THAT(*missingFolder, HasSubstr("no-such-folder"));
}

}  // namespace
}  // namespace trillix
