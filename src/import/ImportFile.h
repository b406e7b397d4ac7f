#pragma once
// Reading a file to import: whole, bounded in size, with a message when it cannot be read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trillix {

// Every file the importers read is far smaller than this; larger ones are refused unread.
inline constexpr std::uintmax_t kMaxImportFileBytes = 16u << 20;

// The file's bytes, or false with a one-line message naming the file.
bool ReadImportFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace trillix
