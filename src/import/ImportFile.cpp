#include "import/ImportFile.h"

#include <fstream>

namespace trillix {

bool ReadImportFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  const std::string name = path.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "Cannot open " + name + (std::filesystem::exists(path, ec) ? ": not a file." : ": no such file.");
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "Cannot read " + name + ".";
    return false;
  }
  if (size > kMaxImportFileBytes) {
    error = name + " is too large to import (" + std::to_string(size) + " bytes).";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes.assign(static_cast<std::size_t>(size), 0);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "Cannot read " + name + ".";
    return false;
  }
  return true;
}

}  // namespace trillix
