#pragma once
// Writing an output file without ever leaving it half written.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace trillix {

// Where a write to `target` lands: the file a symbolic link leads to (the link is kept),
// or `target` itself. Fails (ec set) for a loop of links.
std::filesystem::path OutputDestination(const std::filesystem::path& target, std::error_code& ec);

// True when `path` is a pipe, a device or a socket: a file that is written into, never
// replaced.
bool IsSpecialFile(const std::filesystem::path& path);

// A name beside `target` (target + ".part" + a number) that no existing file has: where
// an output written as it is made waits until it is complete.
std::filesystem::path UnusedNameBeside(const std::filesystem::path& target);

// Writes bytes to the target. A regular file (or a new one) is written as a new
// temporary file in its folder, flushed to disk and renamed over it, so that on any
// failure the temporary file is removed and the target left as it was; a symbolic link
// is followed. A pipe or a device is written into directly. On failure returns false
// and, when `error` is given, the reason.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::error_code* error = nullptr);

// A write failed for want of room: a full disk, or a full quota.
bool IsDiskFull(const std::error_code& error);
// A reason for a failed write in plain words: "the disk is full" for a full disk.
std::string WriteErrorText(const std::error_code& error);

}  // namespace trillix
