#include "compile/OutputFile.h"

#include <fstream>
#include <random>
#include <system_error>

namespace trillix {
namespace {

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
  std::random_device random;
  const auto suffix = std::to_string(random()) + std::to_string(random());
  auto name = target;
  name.replace_filename("." + target.filename().string() + ".part-" + suffix);
  return name;
}

std::string Failure(const std::filesystem::path& target, const std::string& reason) {
  return "Cannot write the file " + target.string() + ": " + reason;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::uint8_t> bytes) {
  if (target.filename().empty()) return Failure(target, "no file name given");
  const auto temporary = TemporaryNameBeside(target);
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out) return Failure(target, "the folder does not exist or cannot be written to");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out.fail()) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Failure(target, "writing failed (is the disk full?)");
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Failure(target, error.message());
  }
  return std::nullopt;
}

}  // namespace trillix
