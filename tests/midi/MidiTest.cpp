// A MIDI keyboard's messages, and the input port through RtMidi: with a virtual port
// where the system has a MIDI sequencer, and without one, where it must say so.
#include <gtest/gtest.h>

#include <rtmidi/RtMidi.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/MidiInput.h"
#include "midi/MidiNotes.h"
#include "song/STSong.h"

namespace trillix::midi {
namespace {

using namespace std::chrono_literals;

TEST(MidiNotes, OnlyAKeyGoingDownIsAPressedKey) {
  const struct {
    std::vector<std::uint8_t> message;
    std::optional<int> key;
  } cases[] = {
      {{0x90, 60, 100}, 60},          // note-on, channel 1
      {{0x9F, 0, 1}, 0},              // channel 16, lowest key, softest touch
      {{0x93, 127, 127}, 127},
      {{0x90, 60, 0}, std::nullopt},  // velocity 0: the key goes up
      {{0x80, 60, 64}, std::nullopt}, // note-off
      {{0xB0, 64, 127}, std::nullopt},  // sustain pedal
      {{0xE0, 0, 64}, std::nullopt},  // pitch bend
      {{0x90, 60}, std::nullopt},     // cut short
      {{}, std::nullopt},
      {{0xF0, 0x7E, 0x7F, 0xF7}, std::nullopt},  // system exclusive
  };
  for (const auto& c : cases) EXPECT_EQ(PressedKey(c.message), c.key) << int{c.message.empty() ? 0 : c.message[0]};
}

TEST(MidiNotes, AKeyIsTheGridNoteOfItsOwnOctave) {
  const struct {
    int key;
    const char* name;
  } cases[] = {{60, "C-4"}, {61, "C#4"}, {30, "F#1"}, {36, "C-2"}, {83, "B-5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NoteName(PianoValueOfKey(c.key)), c.name) << c.key;
    EXPECT_EQ(KeyName(c.key), c.name);
  }
}

// Keys the port hands on, from RtMidi's thread.
class KeyLog {
 public:
  TMidiInput::Callbacks Callbacks() {
    return {[this](int key) {
              const std::lock_guard lock(mutex_);
              keys_.push_back(key);
              changed_.notify_all();
            },
            {}};
  }
  std::vector<int> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return keys_.size() >= count; });
    return keys_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> keys_;
};

TEST(MidiInput, WithoutAMidiSystemSaysSoAndOpensNothing) {
  if (ListInputPorts().problem.empty()) GTEST_SKIP() << "this machine has a MIDI system";
  TMidiInput input;
  KeyLog log;
  EXPECT_NE(input.Open("Any keyboard", log.Callbacks()).find("No MIDI system"), std::string::npos);
  EXPECT_EQ(input.PortName(), "");
  EXPECT_FALSE(input.PortStillThere());
}

TEST(MidiInput, KeysPlayedOnAVirtualKeyboardArriveAndItsDisappearanceIsSeen) {
  const MidiPorts before = ListInputPorts();
  if (!before.problem.empty()) GTEST_SKIP() << before.problem;
  auto keyboard = std::make_unique<RtMidiOut>(RtMidi::UNSPECIFIED, "Trillix test keyboard");
  keyboard->openVirtualPort("keys");
  std::string name;
  for (const std::string& port : ListInputPorts().names) {
    if (port.find("Trillix test keyboard") != std::string::npos) name = port;
  }
  ASSERT_FALSE(name.empty());
  TMidiInput input;
  KeyLog log;
  ASSERT_EQ(input.Open(name, log.Callbacks()), "");
  std::this_thread::sleep_for(100ms);  // the connection is made by the sequencer
  for (const std::vector<unsigned char>& message : std::vector<std::vector<unsigned char>>{
           {0x90, 60, 90}, {0x80, 60, 0}, {0x90, 64, 0}, {0x91, 67, 30}}) {
    keyboard->sendMessage(&message);
  }
  EXPECT_EQ(log.WaitFor(2), (std::vector<int>{60, 67}));
  EXPECT_TRUE(input.PortStillThere());
  keyboard.reset();
  EXPECT_FALSE(input.PortStillThere());
  EXPECT_NE(input.Open(name, log.Callbacks()), "");
}

}  // namespace
}  // namespace trillix::midi
