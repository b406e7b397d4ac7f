#include "cli/Interrupt.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace trillix::cli {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void OnInterrupt(int) { interrupted = true; }

using Handler = void (*)(int);
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
Handler previousHandlers[std::size(kStopSignals)] = {};

}  // namespace

InterruptGuard::InterruptGuard() {
  interrupted = false;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    previousHandlers[i] = std::signal(kStopSignals[i], OnInterrupt);
}

InterruptGuard::~InterruptGuard() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) std::signal(kStopSignals[i], previousHandlers[i]);
}

bool InterruptGuard::Requested() const { return interrupted; }

}  // namespace trillix::cli
