#pragma once
// The players' algorithms counted pass by pass, as the engines describe them, to compare
// with what the emulated player does.

#include <cstdint>
#include <vector>

namespace trillix::test {

// The Music Box: passes in a row of the tempo byte (2*Tempo + 210).
inline int MusicBoxPasses(int tempoByte) { return (256 - tempoByte) * 256; }

// The Music Studio: the T-states of each pass of a row with channel bytes n1, n2.
// 115 per pass; an expiry of H adds 51 (50 for a byte below 32), of L 7; every 256th pass
// also steps the row counter (9).
inline std::vector<int> MusicStudioPassTimes(std::uint8_t n1, std::uint8_t n2, int tempoByte) {
  struct Channel {
    std::uint8_t n, d, h, l;
    explicit Channel(std::uint8_t byte)
        : n(byte), d(byte), h(byte), l(static_cast<std::uint8_t>(byte - 1)) {}
    int Pass() {
      int extra = 0;
      if (--h == 0) {
        extra += n < 32 ? 50 : 51;
        h = d;
        if (n < 32) ++d;
      }
      if (--l == 0) {
        extra += 7;
        l = static_cast<std::uint8_t>(d - 1);
      }
      return extra;
    }
  };
  Channel ch1(n1), ch2(n2);
  std::vector<int> times;
  const int passes = tempoByte * 256;
  for (int pass = 1; pass <= passes; ++pass) {
    int t = 115 + ch2.Pass() + ch1.Pass();
    if (pass % 256 == 0) t += 9;
    times.push_back(t);
  }
  return times;
}

inline long long Sum(const std::vector<int>& values) {
  long long total = 0;
  for (int v : values) total += v;
  return total;
}

}  // namespace trillix::test
