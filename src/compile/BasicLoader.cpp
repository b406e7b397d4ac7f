#include "compile/BasicLoader.h"

#include <algorithm>
#include <initializer_list>

namespace trillix {
namespace {

// Keyword tokens of Sinclair BASIC used by the loader.
enum Token : std::uint8_t {
  kCode = 0xAF,
  kAt = 0xAC,
  kVal = 0xB0,
  kUsr = 0xC0,
  kInk = 0xD9,
  kPaper = 0xDA,
  kBorder = 0xE7,
  kRem = 0xEA,
  kGoTo = 0xEC,
  kLoad = 0xEF,
  kLet = 0xF1,
  kPrint = 0xF5,
  kRandomize = 0xF9,
  kCls = 0xFB,
  kClear = 0xFD,
};
constexpr std::uint8_t kNumberMarker = 0x0E;
constexpr std::uint8_t kEndOfLine = 0x0D;

constexpr int kTextFieldWidth = 24;
constexpr std::size_t kRemTextLength = 51;

// One program line: number (big-endian), length of the rest (little-endian), body, 0D.
class LineWriter {
 public:
  explicit LineWriter(std::vector<std::uint8_t>& program) : program_(program) {}

  LineWriter& Bytes(std::initializer_list<std::uint8_t> bytes) {
    body_.insert(body_.end(), bytes);
    return *this;
  }
  LineWriter& Text(std::string_view text) {
    body_.insert(body_.end(), text.begin(), text.end());
    return *this;
  }
  LineWriter& Quoted(std::string_view text) { return Bytes({'"'}).Text(text).Bytes({'"'}); }
  // A literal number: its digits, then the hidden five-byte small-integer form.
  LineWriter& Number(std::uint16_t value) {
    Text(std::to_string(value));
    return Bytes({kNumberMarker, 0, 0, static_cast<std::uint8_t>(value & 0xFF),
                  static_cast<std::uint8_t>(value >> 8), 0});
  }
  // USR VAL "address": the address travels as a string, so it needs no number form.
  LineWriter& UsrVal(int address) { return Bytes({kUsr, kVal}).Quoted(std::to_string(address)); }

  void End(std::uint16_t lineNumber) {
    body_.push_back(kEndOfLine);
    const auto length = static_cast<std::uint16_t>(body_.size());
    program_.insert(program_.end(),
                    {static_cast<std::uint8_t>(lineNumber >> 8),
                     static_cast<std::uint8_t>(lineNumber & 0xFF),
                     static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)});
    program_.insert(program_.end(), body_.begin(), body_.end());
    body_.clear();
  }

 private:
  std::vector<std::uint8_t>& program_;
  std::vector<std::uint8_t> body_;
};

// Label + text, padded with spaces or cut to the field width. A double quote would end
// the BASIC string and stop the loader, so it is shown as an apostrophe.
std::string PrintField(std::string_view label, std::string_view text) {
  std::string field(text.substr(0, kTextFieldWidth));
  std::replace(field.begin(), field.end(), '"', '\'');
  field.resize(kTextFieldWidth, ' ');
  return std::string(label) + field;
}

std::string RemText(std::string_view versionText) {
  std::string text = "Created with" + std::string(20, ' ') + "Trillix v" + std::string(versionText) +
                     std::string(6, ' ');
  text.resize(kRemTextLength, ' ');
  return text;
}

}  // namespace

std::vector<std::uint8_t> BasicLoaderProgram(const BasicLoaderSettings& settings) {
  std::vector<std::uint8_t> program;
  LineWriter line(program);
  const int address = settings.Address;

  line.Bytes({kRem}).Text(RemText(settings.VersionText)).End(1);
  line.Bytes({kClear, kVal}).Quoted(std::to_string(address - 1)).Bytes({':', kLoad, '"', '"', kCode}).End(
      kBasicLoaderStartLine);
  line.Bytes({kBorder}).Number(0).Bytes({':', kPaper}).Number(0).Bytes({':', kInk}).Number(7).Bytes(
      {':', kCls}).End(20);
  line.Bytes({kPrint}).Quoted(PrintField(" Title: ", settings.Title)).End(30);
  line.Bytes({kPrint}).Quoted(PrintField("Author: ", settings.Author)).End(40);

  if (settings.Mode != 2) {
    line.Bytes({kPrint}).End(50);
    line.Bytes({kRandomize}).UsrVal(address).End(60);
    return program;
  }

  const int nextNote = address + settings.NextNoteOffset;
  line.Bytes({kPrint, ':', kPrint})
      .Quoted("RAND USR " + std::to_string(address) + " to init song     RAND USR " +
              std::to_string(nextNote) + " to play next note")
      .End(50);
  line.Bytes({kLet, 'n', '='}).Number(0).Bytes({':', kRandomize}).UsrVal(address).End(60);
  line.Bytes({kRandomize})
      .UsrVal(nextNote)
      .Bytes({':', kLet, 'n', '=', 'n', '+'})
      .Number(1)
      .Bytes({':', kPrint, kAt})
      .Number(6)
      .Bytes({','})
      .Number(6)
      .Bytes({';', 'n', ':', kGoTo})
      .Number(70)
      .End(70);
  return program;
}

}  // namespace trillix
