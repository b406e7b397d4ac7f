#pragma once

namespace trillix::cli {

// While an instance lives, Ctrl+C (SIGINT) does not end the program but sets a flag
// that a long-running command polls to stop cleanly.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  bool Requested() const;
};

}  // namespace trillix::cli
