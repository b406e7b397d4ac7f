#include "midi/MidiInput.h"

#include <rtmidi/RtMidi.h>

#include <cstdint>
#include <optional>
#include <span>

#include "midi/MidiNotes.h"

namespace trillix::midi {

namespace {

constexpr const char* kClientName = "Trillix";

// An input client, or why there is none. RtMidi reports a missing MIDI system by
// throwing from the constructor.
std::unique_ptr<RtMidiIn> MakeClient(std::string& problem) {
  try {
    auto client = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, kClientName);
    if (client->getCurrentApi() == RtMidi::RTMIDI_DUMMY) {
      problem = "No MIDI system is available.";
      return nullptr;
    }
    return client;
  } catch (const RtMidiError& error) {
    problem = "No MIDI system is available: " + error.getMessage();
    return nullptr;
  }
}

std::vector<std::string> PortNames(RtMidiIn& client) {
  std::vector<std::string> names;
  try {
    const unsigned count = client.getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(client.getPortName(i));
  } catch (const RtMidiError&) {
    // A port that vanishes while it is listed is left out.
  }
  return names;
}

std::optional<unsigned> PortNumber(RtMidiIn& client, const std::string& name) {
  const std::vector<std::string> names = PortNames(client);
  for (unsigned i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

}  // namespace

struct TMidiInput::Port {
  std::unique_ptr<RtMidiIn> client;
  Callbacks callbacks;

  static void OnMessage(double, std::vector<unsigned char>* message, void* self) {
    const auto& port = *static_cast<Port*>(self);
    if (message == nullptr || !port.callbacks.keyPressed) return;
    if (const auto key = PressedKey(std::span<const std::uint8_t>(message->data(), message->size()))) {
      port.callbacks.keyPressed(*key);
    }
  }
  static void OnError(RtMidiError::Type type, const std::string& text, void* self) {
    const auto& port = *static_cast<Port*>(self);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    if (port.callbacks.failed) port.callbacks.failed(text);
  }
};

MidiPorts ListInputPorts() {
  MidiPorts ports;
  if (auto client = MakeClient(ports.problem)) ports.names = PortNames(*client);
  return ports;
}

TMidiInput::TMidiInput() = default;
TMidiInput::~TMidiInput() { Close(); }

std::string TMidiInput::Open(const std::string& portName, Callbacks callbacks) {
  Close();
  std::string problem;
  auto port = std::make_unique<Port>();
  port->client = MakeClient(problem);
  if (!port->client) return problem;
  const auto number = PortNumber(*port->client, portName);
  if (!number) return "The MIDI input \"" + portName + "\" is not connected.";
  port->callbacks = std::move(callbacks);
  try {
    port->client->setErrorCallback(&Port::OnError, port.get());
    port->client->setCallback(&Port::OnMessage, port.get());
    port->client->openPort(*number, "Trillix input");
  } catch (const RtMidiError& error) {
    return "The MIDI input \"" + portName + "\" cannot be opened: " + error.getMessage();
  }
  if (!port->client->isPortOpen()) return "The MIDI input \"" + portName + "\" cannot be opened.";
  port_ = std::move(port);
  portName_ = portName;
  return {};
}

void TMidiInput::Close() {
  if (port_) {
    try {
      port_->client->cancelCallback();
      port_->client->closePort();
    } catch (const RtMidiError&) {
      // Closing a port whose device has gone away: nothing is left to close.
    }
  }
  port_.reset();
  portName_.clear();
}

bool TMidiInput::PortStillThere() const { return port_ && PortNumber(*port_->client, portName_).has_value(); }

}  // namespace trillix::midi
