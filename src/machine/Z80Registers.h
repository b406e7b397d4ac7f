#pragma once
#include <cstdint>

namespace trillix {

// The Z80's programmer-visible state. 8-bit registers are stored as bytes so that the
// core can address the halves of every pair (including IX and IY) directly.
struct Z80Registers {
  std::uint8_t a = 0, f = 0, b = 0, c = 0, d = 0, e = 0, h = 0, l = 0;
  std::uint8_t ixh = 0, ixl = 0, iyh = 0, iyl = 0;
  std::uint16_t af2 = 0, bc2 = 0, de2 = 0, hl2 = 0;  // the alternate set
  std::uint16_t sp = 0, pc = 0;
  std::uint8_t i = 0;
  std::uint8_t r = 0;         // refresh counter: bits 0-6 count opcode fetches
  std::uint8_t r7 = 0;        // bit 7 of R, set only by LD R,A
  std::uint8_t im = 0;        // interrupt mode 0, 1 or 2
  bool iff1 = false, iff2 = false;
  bool halted = false;        // PC stays on the HALT until an interrupt
  std::int32_t countdown = 0; // T-states left before the next frame end
  // Hidden state that shows only in flag bits 3 and 5: the internal address register
  // (MEMPTR), which BIT n,(HL) reveals, and Q, the flags the last instruction computed
  // (0 when it left them alone), which SCF and CCF reveal.
  std::uint16_t memptr = 0;
  std::uint8_t q = 0;

  std::uint16_t AF() const { return static_cast<std::uint16_t>(a << 8 | f); }
  std::uint16_t BC() const { return static_cast<std::uint16_t>(b << 8 | c); }
  std::uint16_t DE() const { return static_cast<std::uint16_t>(d << 8 | e); }
  std::uint16_t HL() const { return static_cast<std::uint16_t>(h << 8 | l); }
  std::uint16_t IX() const { return static_cast<std::uint16_t>(ixh << 8 | ixl); }
  std::uint16_t IY() const { return static_cast<std::uint16_t>(iyh << 8 | iyl); }
  std::uint8_t R() const { return static_cast<std::uint8_t>((r7 & 0x80) | (r & 0x7F)); }

  void SetAF(std::uint16_t v) { a = v >> 8; f = v & 0xFF; }
  void SetBC(std::uint16_t v) { b = v >> 8; c = v & 0xFF; }
  void SetDE(std::uint16_t v) { d = v >> 8; e = v & 0xFF; }
  void SetHL(std::uint16_t v) { h = v >> 8; l = v & 0xFF; }
  void SetIX(std::uint16_t v) { ixh = v >> 8; ixl = v & 0xFF; }
  void SetIY(std::uint16_t v) { iyh = v >> 8; iyl = v & 0xFF; }
  void SetR(std::uint8_t v) { r = v; r7 = v & 0x80; }
};

}  // namespace trillix
