#include "cli/Interrupt.h"

#include <atomic>
#include <csignal>

namespace trillix::cli {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void OnInterrupt(int) { interrupted = true; }

using Handler = void (*)(int);
Handler previousHandler = SIG_DFL;

}  // namespace

InterruptGuard::InterruptGuard() {
  interrupted = false;
  previousHandler = std::signal(SIGINT, OnInterrupt);
}

InterruptGuard::~InterruptGuard() { std::signal(SIGINT, previousHandler); }

bool InterruptGuard::Requested() const { return interrupted; }

}  // namespace trillix::cli
