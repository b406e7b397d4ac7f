#pragma once
// Points SDL's audio at its disk driver for the lifetime of the object, so that tests
// need no sound card and can read back exactly what the device was given.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace trillix {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SdlDiskAudio {
 public:
  SdlDiskAudio()
      : path_(std::filesystem::temp_directory_path() /
              ("trillix-disk-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".raw")),
        driver_("SDL_AUDIODRIVER", "disk"),
        file_("SDL_DISKAUDIOFILE", path_.string()),
        // The disk driver takes a buffer every 40 ms instead of every 23 ms, so a busy
        // test machine cannot starve it and splice underrun silence into the recording.
        delay_("SDL_DISKAUDIODELAY", "40") {}
  ~SdlDiskAudio() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }

  // Everything the device wrote; complete once the device is closed.
  std::vector<std::uint8_t> Written() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
  ScopedEnv driver_;
  ScopedEnv file_;
  ScopedEnv delay_;
};

}  // namespace trillix
