#include "util/AtomicFileWrite.h"

#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace trillix {

namespace fs = std::filesystem;

namespace {

// Pushes the written data out of the operating system's cache as well.
bool SyncToDisk(std::FILE* file) {
#if defined(__unix__) || defined(__APPLE__)
  return ::fsync(::fileno(file)) == 0;
#else
  (void)file;
  return true;
#endif
}

// Creates a file that did not exist before ("x" mode) beside the target.
std::FILE* CreateTemporaryBeside(const fs::path& target, fs::path& created) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path candidate = target;
    candidate += ".tmp" + std::to_string(random() % 1000000);
    if (std::FILE* file = std::fopen(candidate.string().c_str(), "wbx")) {
      created = candidate;
      return file;
    }
  }
  return nullptr;
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  // Replace what a symbolic link points to, not the link itself.
  fs::path destination = target;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    destination = fs::canonical(target, ec);
    if (ec) return false;
  }

  fs::path temporary;
  std::FILE* file = CreateTemporaryBeside(destination, temporary);
  if (file == nullptr) return false;

  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = ok && SyncToDisk(file);
  ok = std::fclose(file) == 0 && ok;

  if (ok) {
    // Keep the permissions of the file being replaced.
    const auto status = fs::status(destination, ec);
    if (!ec && fs::exists(status)) fs::permissions(temporary, status.permissions(), ec);
    fs::rename(temporary, destination, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

}  // namespace trillix
