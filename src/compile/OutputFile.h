#pragma once
// Writes an output file so that it is either complete or not there: the bytes go to a
// temporary file in the target's folder, which is renamed over the target only when
// fully written. A failure leaves any existing file of that name untouched.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace trillix {

// Returns an error message, or nothing on success.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::uint8_t> bytes);

}  // namespace trillix
