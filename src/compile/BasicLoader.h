#pragma once
// The tokenised BASIC program that a tape with loader starts with: it reserves memory
// below the player, loads the code block, shows the title and author and starts the
// player (mode 2: calls the play-next-note entry in a loop).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trillix {

struct BasicLoaderSettings {
  int Address = 60000;     // 16384..65300, always five digits
  int Mode = 1;            // player mode 1, 2 or 3
  int NextNoteOffset = 0;  // entry of the play-next-note routine from Address (mode 2)
  std::string Title;       // 8-bit text
  std::string Author;      // 8-bit text
  std::string VersionText;  // e.g. "1.06.01"
};

// The program lines, without tape framing: 210 bytes for modes 1 and 3, 347 for mode 2.
std::vector<std::uint8_t> BasicLoaderProgram(const BasicLoaderSettings& settings);

// Auto-start line of the loader program.
inline constexpr std::uint16_t kBasicLoaderStartLine = 10;

}  // namespace trillix
