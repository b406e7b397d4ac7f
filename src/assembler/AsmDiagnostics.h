#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace trillix {

// Writes the diagnostics of one source line to the run's message list:
// "[Error] <source>, line <n>: <text>".
class LineReporter {
 public:
  LineReporter(std::vector<std::string>& messages, std::string_view sourceName, int lineNumber)
      : messages_(messages), sourceName_(sourceName), lineNumber_(lineNumber) {}

  void Error(std::string_view text) const { Send("[Error] ", text); }
  // A fault of the instruction table rather than of the source.
  void TableError(std::string_view text) const { Send("[CPU Table Error] ", text); }

 private:
  void Send(std::string_view kind, std::string_view text) const {
    std::string line(kind);
    line += sourceName_;
    line += ", line ";
    line += std::to_string(lineNumber_);
    line += ": ";
    line += text;
    messages_.push_back(std::move(line));
  }

  std::vector<std::string>& messages_;
  std::string_view sourceName_;
  int lineNumber_;
};

}  // namespace trillix
