#include "midi/MidiNotes.h"

namespace trillix::midi {

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
// MIDI key 30 is F#1 (key 60 is C4), the piano's value 0.
constexpr int kKeyOfFSharp1 = 30;

}  // namespace

std::optional<int> PressedKey(std::span<const std::uint8_t> message) {
  if (message.size() < 3 || (message[0] & 0xF0) != kNoteOn) return std::nullopt;
  const int key = message[1];
  const int velocity = message[2];
  if (key > 127 || velocity == 0 || velocity > 127) return std::nullopt;
  return key;
}

int PianoValueOfKey(int key) { return key - kKeyOfFSharp1; }

std::string KeyName(int key) {
  static constexpr const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  return kNames[key % 12] + std::to_string(key / 12 - 1);
}

}  // namespace trillix::midi
