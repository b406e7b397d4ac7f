#pragma once
// Replacing a file without ever leaving it half written.

#include <cstdint>
#include <filesystem>
#include <span>

namespace trillix {

// Writes bytes to a new temporary file in the target's folder, flushes it to disk and
// renames it over the target. On any failure the temporary file is removed, the
// target is left as it was, and the result is false.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace trillix
