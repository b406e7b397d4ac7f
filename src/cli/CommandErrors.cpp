#include "cli/CommandErrors.h"

#include "song/STSong.h"

namespace trillix::cli {

namespace fs = std::filesystem;

int CommandErrors::Fail(std::string_view message) const {
  Line() << message << '\n';
  return 1;
}

std::ostream& CommandErrors::Line() const { return err_ << "trillix-cli " << command_ << ": "; }

bool InputFileExists(const std::string& path, std::string_view kind, const CommandErrors& errors) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) {
    errors.Fail(path + " is a folder, not a " + std::string(kind));
    return false;
  }
  if (!fs::exists(status)) {
    errors.Fail("cannot open " + path + ": no such file");
    return false;
  }
  return true;
}

std::unique_ptr<TSTSong> LoadSongArgument(const std::string& path, const CommandErrors& errors) {
  if (!InputFileExists(path, "song file", errors)) return nullptr;
  auto song = std::make_unique<TSTSong>();
  bool cutOff = false;
  if (!song->LoadFromFile(path, &cutOff)) {
    errors.Fail(path + " is not a readable Trillix song file");
    return nullptr;
  }
  if (cutOff) errors.Line() << "warning: " << path << " is cut off or damaged; parts of the song may be missing\n";
  return song;
}

bool OutputFolderExists(const std::string& path, const CommandErrors& errors) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return true;
  errors.Fail("cannot write " + path + ": the folder " + folder.string() + " does not exist");
  return false;
}

std::string ForTerminal(std::string text) {
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) text.erase(at, 1);
  return text;
}

}  // namespace trillix::cli
