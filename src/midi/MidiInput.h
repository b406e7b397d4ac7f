#pragma once
// A MIDI input port through RtMidi: the list of ports, and one open port whose pressed
// keys are handed on. Without a MIDI system (no sequencer device) the list is empty and
// says why; nothing here throws or blocks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trillix::midi {

struct MidiPorts {
  std::vector<std::string> names;
  std::string problem;  // why there is no list (no MIDI system), or empty
};

// The input ports there are now.
MidiPorts ListInputPorts();

class TMidiInput {
 public:
  // Called on RtMidi's own thread: a user interface marshals them to its thread.
  struct Callbacks {
    std::function<void(int key)> keyPressed;
    std::function<void(const std::string& message)> failed;  // the port or the system failed
  };

  TMidiInput();
  ~TMidiInput();
  TMidiInput(const TMidiInput&) = delete;
  TMidiInput& operator=(const TMidiInput&) = delete;

  // Closes any open port and opens the one named; returns why it could not, or empty.
  std::string Open(const std::string& portName, Callbacks callbacks);
  void Close();
  const std::string& PortName() const { return portName_; }  // empty when closed
  // Whether the open port is still in the system's list: a device unplugged vanishes
  // from it without any message.
  bool PortStillThere() const;

 private:
  struct Port;
  std::unique_ptr<Port> port_;
  std::string portName_;
};

}  // namespace trillix::midi
