// The heard-sample history: reading by stream position, silence where nothing is known,
// rewriting after the output dropped what it had queued, and long writes.
#include "playback/SampleHistory.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace trillix {
namespace {

std::vector<std::uint8_t> Read(const SampleHistory& history, std::uint64_t end, std::size_t count) {
  std::vector<std::uint8_t> out(count, 0);
  history.Read(end, out);
  return out;
}

TEST(SampleHistoryTest, ReadsByPositionWithSilenceAroundWhatIsKnown) {
  SampleHistory history;
  const std::vector<std::uint8_t> tone{10, 20, 30, 40};
  history.Write(0, tone);
  EXPECT_EQ(Read(history, 4, 4), tone);
  EXPECT_EQ(Read(history, 3, 5), (std::vector<std::uint8_t>{128, 128, 10, 20, 30}));  // before the start
  EXPECT_EQ(Read(history, 6, 4), (std::vector<std::uint8_t>{30, 40, 128, 128}));     // not yet written
}

TEST(SampleHistoryTest, WritingAgainAtAnEarlierPositionReplaces) {
  SampleHistory history;
  history.Write(0, std::vector<std::uint8_t>{1, 2, 3, 4});
  history.Write(2, std::vector<std::uint8_t>{9});  // the output dropped samples 2 and 3
  EXPECT_EQ(Read(history, 4, 4), (std::vector<std::uint8_t>{1, 2, 9, 128}));
}

TEST(SampleHistoryTest, KeepsOnlyTheLatestSamplesOfALongStream) {
  SampleHistory history;
  std::vector<std::uint8_t> ramp(SampleHistory::kCapacity + 100);
  std::iota(ramp.begin(), ramp.end(), std::uint8_t{0});
  history.Write(5, ramp);
  const std::uint64_t end = 5 + ramp.size();
  EXPECT_EQ(Read(history, end, 3), (std::vector<std::uint8_t>(ramp.end() - 3, ramp.end())));
  // Older than the capacity: gone, so silence rather than wrapped-around samples.
  const auto old = Read(history, end - SampleHistory::kCapacity, 2);
  EXPECT_EQ(old, (std::vector<std::uint8_t>{128, 128}));
}

}  // namespace
}  // namespace trillix
