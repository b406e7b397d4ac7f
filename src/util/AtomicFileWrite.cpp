#include "util/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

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

// Writes, flushes and closes; the first failure's errno in `ec`.
bool WriteAndClose(std::FILE* file, std::span<const std::uint8_t> bytes, bool sync, std::error_code& ec) {
  const auto failed = [&ec] {
    if (!ec) ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return false;
  };
  errno = 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() || failed();
  ok = (std::fflush(file) == 0 || failed()) && ok;
  if (ok && sync) ok = SyncToDisk(file) || failed();
  ok = (std::fclose(file) == 0 || failed()) && ok;
  return ok;
}

bool Fail(std::error_code* error, std::error_code ec) {
  if (error != nullptr) *error = ec ? ec : std::make_error_code(std::errc::io_error);
  return false;
}

}  // namespace

fs::path OutputDestination(const fs::path& target, std::error_code& ec) {
  // Followed one link at a time, so that a link whose file does not exist yet still
  // names where the file goes.
  constexpr int kMostLinks = 40;
  fs::path destination = target;
  for (int links = 0; links <= kMostLinks; ++links) {
    ec.clear();
    if (!fs::is_symlink(fs::symlink_status(destination, ec))) {
      ec.clear();
      return destination;
    }
    const fs::path next = fs::read_symlink(destination, ec);
    if (ec) return target;
    destination = next.is_absolute() ? next : destination.parent_path() / next;
  }
  ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return target;
}

fs::path UnusedNameBeside(const fs::path& target) {
  std::random_device random;
  for (;;) {
    fs::path candidate = target;
    candidate += ".part" + std::to_string(random() % 1000000);
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

bool IsSpecialFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

bool WriteFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes, std::error_code* error) {
  std::error_code ec;
  const fs::path destination = OutputDestination(target, ec);
  if (ec) return Fail(error, ec);

  if (IsSpecialFile(destination)) {
    std::FILE* file = std::fopen(destination.string().c_str(), "wb");
    if (file == nullptr) return Fail(error, std::error_code(errno, std::generic_category()));
    return WriteAndClose(file, bytes, false, ec) || Fail(error, ec);
  }

  fs::path temporary;
  errno = 0;
  std::FILE* file = CreateTemporaryBeside(destination, temporary);
  if (file == nullptr) return Fail(error, std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
  bool ok = WriteAndClose(file, bytes, true, ec);
  if (ok) {
    // Keep the permissions of the file being replaced.
    std::error_code ignored;
    const auto status = fs::status(destination, ignored);
    if (!ignored && fs::exists(status)) fs::permissions(temporary, status.permissions(), ignored);
    fs::rename(temporary, destination, ec);
    ok = !ec;
  }
  if (!ok) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Fail(error, ec);
  }
  return true;
}

bool IsDiskFull(const std::error_code& error) {
  return error == std::errc::no_space_on_device || error == std::error_code(EDQUOT, std::generic_category());
}

std::string WriteErrorText(const std::error_code& error) {
  return IsDiskFull(error) ? "the disk is full" : error.message();
}

}  // namespace trillix
