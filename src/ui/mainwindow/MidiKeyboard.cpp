#include "ui/mainwindow/MidiKeyboard.h"

#include <QStatusBar>
#include <chrono>

#include "engines/EngineRegistry.h"
#include "midi/MidiNotes.h"
#include "ui/mainwindow/PatternPanel.h"

namespace trillix::ui {
namespace {

// How often an open port is looked for in the system's list: an unplugged keyboard
// sends no message when it goes.
constexpr auto kPortCheckInterval = std::chrono::seconds(2);
constexpr int kMessageMilliseconds = 5000;

}  // namespace

TMidiKeyboard::TMidiKeyboard(TPatternPanel& pattern, QStatusBar& status, QObject* parent)
    : QObject(parent), pattern_(pattern), status_(status) {
  watch_.setInterval(kPortCheckInterval);
  connect(&watch_, &QTimer::timeout, this, &TMidiKeyboard::CheckPort);
}

void TMidiKeyboard::Connect(const QString& port) {
  if (port.toStdString() == input_.PortName()) return;
  input_.Close();
  watch_.stop();
  if (port.isEmpty()) return;
  midi::TMidiInput::Callbacks callbacks;
  // Both come on RtMidi's thread and are handed to this one.
  callbacks.keyPressed = [this](int key) {
    QMetaObject::invokeMethod(this, [this, key] { KeyPressed(key); }, Qt::QueuedConnection);
  };
  callbacks.failed = [this](const std::string& message) {
    const QString text = QString::fromStdString(message);
    QMetaObject::invokeMethod(this, [this, text] { Tell(QStringLiteral("MIDI: %1").arg(text)); }, Qt::QueuedConnection);
  };
  const std::string problem = input_.Open(port.toStdString(), std::move(callbacks));
  if (problem.empty()) {
    watch_.start();
    return;
  }
  // A system without MIDI is said once; the editor works on without it.
  const bool noSystem = midi::ListInputPorts().problem.size() > 0;
  if (noSystem && toldNoSystem_) return;
  toldNoSystem_ = toldNoSystem_ || noSystem;
  Tell(QString::fromStdString(problem));
}

void TMidiKeyboard::KeyPressed(int key) {
  if (pattern_.EnterPianoNote(midi::PianoValueOfKey(key))) return;
  Tell(QStringLiteral("%1 is not entered: %2 cannot play it.")
           .arg(QString::fromStdString(midi::KeyName(key)),
                QString::fromLatin1(SongEngineAt(pattern_.Editor().Engine()).Name)));
}

void TMidiKeyboard::CheckPort() {
  if (input_.PortName().empty() || input_.PortStillThere()) return;
  const QString name = QString::fromStdString(input_.PortName());
  input_.Close();
  watch_.stop();
  Tell(QStringLiteral("The MIDI keyboard \"%1\" has gone away.").arg(name));
}

void TMidiKeyboard::Tell(const QString& message) { status_.showMessage(message, kMessageMilliseconds); }

}  // namespace trillix::ui
