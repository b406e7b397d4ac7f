#pragma once
#include <cstdint>
#include <ostream>

namespace trillix::cli {

// A one-line bar redrawn in place on the error stream, shown only when that stream is a
// terminal: nothing goes into a log or a pipe.
class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& stream);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Show(std::int64_t done, std::int64_t maximum);

 private:
  std::ostream& stream_;
  bool enabled_;
  int shown_ = -1;
};

}  // namespace trillix::cli
