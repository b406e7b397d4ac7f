#pragma once
// A sound file read back by libsndfile: its format as the file states it and its samples.
#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace trillix::audio_test {

struct SoundFileContents {
  bool opened = false;
  int rate = 0;
  int channels = 0;
  int major = 0;    // SF_FORMAT_WAV, SF_FORMAT_FLAC...
  int subtype = 0;  // SF_FORMAT_PCM_16, SF_FORMAT_VORBIS...
  std::vector<int> samples;  // full scale is the int range, whatever the file's width

  static SoundFileContents Read(const std::filesystem::path& path) {
    SoundFileContents contents;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return contents;
    contents.opened = true;
    contents.rate = info.samplerate;
    contents.channels = info.channels;
    contents.major = info.format & SF_FORMAT_TYPEMASK;
    contents.subtype = info.format & SF_FORMAT_SUBMASK;
    std::vector<int> block(4096 * static_cast<std::size_t>(info.channels));
    for (sf_count_t got; (got = sf_read_int(file, block.data(), static_cast<sf_count_t>(block.size()))) > 0;)
      contents.samples.insert(contents.samples.end(), block.begin(), block.begin() + got);
    sf_close(file);
    return contents;
  }

  std::vector<float> Floats() const {
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i] / 2147483648.0);
    return out;
  }
};

}  // namespace trillix::audio_test
