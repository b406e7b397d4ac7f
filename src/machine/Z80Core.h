#pragma once
#include <cstdint>
#include <utility>

#include "machine/AccessTiming.h"
#include "machine/Z80Flags.h"
#include "machine/Z80Opcodes.h"
#include "machine/Z80Registers.h"

// The per-access helpers and each opcode's handler are small and run tens of millions of
// times a second: inlined, the dispatch jumps straight to an opcode's code and every
// timing step folds into it.
#define TRILLIX_Z80_INLINE [[gnu::always_inline]] inline

namespace trillix {

// A complete Z80 interpreter: every documented and undocumented opcode, exact flags
// (bits 3 and 5 included), R, IFF1/IFF2, IM 0/1/2, HALT and Zilog T-state counts. Each
// instruction subtracts its T-states from regs.countdown.
//
// Z80Opcodes.h names the instruction group of every opcode (LD r,r', ADD A,(IX+d), ...);
// Main() handles each unprefixed group under its name, resolved at compile time, and the
// CB and ED tables are dispatched on their named groups in ExecCB() and ExecED().
//
// Timing is an access timing policy (AccessTiming.h). Under a contended policy every bus
// cycle is charged when it happens, at its place within the instruction, and delayed as
// the policy says; under IdealTiming those steps compile to nothing.
//
// The memory and ports come from Bus, held by value so that accesses inline:
//   std::uint8_t Read(std::uint16_t address);
//   void Write(std::uint16_t address, std::uint8_t value);
//   std::uint8_t In(std::uint16_t port);
//   void Out(std::uint16_t port, std::uint8_t value, std::int32_t countdown);
// Out is told the countdown at the write, since the core may be a copy run in locals
// whose registers the bus cannot see. Under IdealTiming it is called before the
// instruction's T-states are charged, so the countdown is the one from the start of the
// instruction; under a contended policy it is the T-state of the port cycle.
template <class Bus, class Timing = IdealTiming>
class Z80Core {
 public:
  Bus bus;
  Z80Registers regs;
  [[no_unique_address]] Timing timing;

  explicit Z80Core(Bus b) : bus(std::move(b)) {}

  // Executes one instruction (prefixes included). While halted, repeats the HALT.
  TRILLIX_Z80_INLINE void Step() {
    lastQ_ = regs.q;
    regs.q = 0;
    const std::uint8_t op = FetchOpcode();
    ExecMain<kHL>(op);
  }

  // Requests the maskable interrupt; returns the T-states its acknowledge took, 0 when
  // interrupts are disabled. The data bus reads 0xFF, so IM 0 acts as RST 38h.
  int Interrupt() {
    if (!regs.iff1) return 0;
    const std::int32_t before = regs.countdown;
    if (regs.halted) {
      regs.halted = false;
      ++regs.pc;
    }
    regs.iff1 = regs.iff2 = false;
    ++regs.r;
    Uncontended(7);  // the acknowledge cycle
    Push(regs.pc);
    if (regs.im == 2) {
      const std::uint16_t vector = static_cast<std::uint16_t>(regs.i << 8 | 0xFF);
      regs.pc = Read16(vector);
      Tick(19);
    } else {
      regs.pc = 0x0038;
      Tick(13);
    }
    regs.memptr = regs.pc;
    return before - regs.countdown;
  }

 private:
  enum IndexMode { kHL, kIX, kIY };
  // T-states of the current instruction already charged cycle by cycle (contended only).
  std::int32_t charged_ = 0;
  // Q as the previous instruction left it.
  std::uint8_t lastQ_ = 0;

  // Every instruction that computes flags writes them here; Q remembers them for the
  // next instruction (an instruction that leaves the flags alone clears Q).
  TRILLIX_Z80_INLINE void SetF(std::uint8_t flags) {
    regs.f = flags;
    regs.q = flags;
  }
  // Register r (the 3-bit field, 6 excluded) chosen at run time. A switch rather than a
  // table of member pointers keeps every register a named field, which lets a core run
  // as a local copy hold them in processor registers.
  std::uint8_t RuntimeR8(int n) const {
    switch (n) {
      case 0: return regs.b;
      case 1: return regs.c;
      case 2: return regs.d;
      case 3: return regs.e;
      case 4: return regs.h;
      case 5: return regs.l;
      default: return regs.a;
    }
  }
  void SetRuntimeR8(int n, std::uint8_t v) {
    switch (n) {
      case 0: regs.b = v; break;
      case 1: regs.c = v; break;
      case 2: regs.d = v; break;
      case 3: regs.e = v; break;
      case 4: regs.h = v; break;
      case 5: regs.l = v; break;
      default: regs.a = v; break;
    }
  }
  static constexpr const z80::FlagTables& kT = z80::kFlagTables;

  // ---- basic access ---------------------------------------------------------------

  // Ends an instruction of `tstates` T-states. Under a contended policy the cycles already
  // charged (with their delays) are taken off, so only the uncounted rest is charged.
  TRILLIX_Z80_INLINE void Tick(int tstates) {
    if constexpr (Timing::kContended) {
      regs.countdown -= tstates - charged_;
      charged_ = 0;
    } else {
      regs.countdown -= tstates;
    }
  }
  // A bus cycle of `tstates` starting now with `address` on the bus.
  TRILLIX_Z80_INLINE void Cycle(std::uint16_t address, int tstates) {
    if constexpr (Timing::kContended) {
      regs.countdown -= timing.MemoryDelay(regs.countdown, address) + tstates;
      charged_ += tstates;
    }
  }
  // Internal T-states that leave `address` on the bus; each one can be held back.
  TRILLIX_Z80_INLINE void Internal(std::uint16_t address, int tstates) {
    if constexpr (Timing::kContended) {
      regs.countdown -= timing.InternalDelay(regs.countdown, address, tstates) + tstates;
      charged_ += tstates;
    }
  }
  TRILLIX_Z80_INLINE void Uncontended(int tstates) {
    if constexpr (Timing::kContended) {
      regs.countdown -= tstates;
      charged_ += tstates;
    }
  }
  // The refresh address, on the bus during the internal cycles that follow an opcode fetch.
  TRILLIX_Z80_INLINE std::uint16_t IR() const { return static_cast<std::uint16_t>(regs.i << 8 | regs.R()); }

  TRILLIX_Z80_INLINE std::uint8_t Read(std::uint16_t address) {
    Cycle(address, 3);
    return bus.Read(address);
  }
  TRILLIX_Z80_INLINE void Write(std::uint16_t address, std::uint8_t value) {
    Cycle(address, 3);
    bus.Write(address, value);
  }
  TRILLIX_Z80_INLINE std::uint8_t In(std::uint16_t port) {
    PortStart(port);
    const std::uint8_t v = bus.In(port);
    PortEnd(port);
    return v;
  }
  TRILLIX_Z80_INLINE void Out(std::uint16_t port, std::uint8_t value) {
    PortStart(port);
    bus.Out(port, value, regs.countdown);
    PortEnd(port);
  }
  // An I/O cycle takes 4 T-states; the device sees the access after the first.
  TRILLIX_Z80_INLINE void PortStart(std::uint16_t port) {
    if constexpr (Timing::kContended) regs.countdown -= timing.PortEarlyDelay(regs.countdown, port) + 1;
  }
  TRILLIX_Z80_INLINE void PortEnd(std::uint16_t port) {
    if constexpr (Timing::kContended) {
      regs.countdown -= timing.PortLateDelay(regs.countdown, port) + 3;
      charged_ += 4;
    }
  }
  TRILLIX_Z80_INLINE std::uint16_t Read16(std::uint16_t address) {
    const std::uint8_t lo = Read(address);
    return static_cast<std::uint16_t>(Read(static_cast<std::uint16_t>(address + 1)) << 8 | lo);
  }
  TRILLIX_Z80_INLINE void Write16(std::uint16_t address, std::uint16_t value) {
    Write(address, static_cast<std::uint8_t>(value));
    Write(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value >> 8));
  }
  TRILLIX_Z80_INLINE std::uint8_t FetchOpcode() {
    Cycle(regs.pc, 4);
    ++regs.r;
    return bus.Read(regs.pc++);
  }
  TRILLIX_Z80_INLINE std::uint8_t Fetch() { return Read(regs.pc++); }
  TRILLIX_Z80_INLINE std::uint16_t Fetch16() {
    const std::uint16_t v = Read16(regs.pc);
    regs.pc += 2;
    return v;
  }
  // The high byte goes first, as on the real bus.
  TRILLIX_Z80_INLINE void Push(std::uint16_t value) {
    Write(--regs.sp, static_cast<std::uint8_t>(value >> 8));
    Write(--regs.sp, static_cast<std::uint8_t>(value));
  }
  TRILLIX_Z80_INLINE std::uint16_t Pop() {
    const std::uint16_t v = Read16(regs.sp);
    regs.sp += 2;
    return v;
  }

  // ---- register selection by opcode field -----------------------------------------

  template <int n, IndexMode X>
  std::uint8_t& R8() {
    if constexpr (n == 0) return regs.b;
    else if constexpr (n == 1) return regs.c;
    else if constexpr (n == 2) return regs.d;
    else if constexpr (n == 3) return regs.e;
    else if constexpr (n == 4) return X == kHL ? regs.h : X == kIX ? regs.ixh : regs.iyh;
    else if constexpr (n == 5) return X == kHL ? regs.l : X == kIX ? regs.ixl : regs.iyl;
    else {
      static_assert(n == 7);
      return regs.a;
    }
  }

  template <IndexMode X>
  std::uint16_t Index() const {
    return X == kHL ? regs.HL() : X == kIX ? regs.IX() : regs.IY();
  }
  template <IndexMode X>
  void SetIndex(std::uint16_t v) {
    if constexpr (X == kHL) regs.SetHL(v);
    else if constexpr (X == kIX) regs.SetIX(v);
    else regs.SetIY(v);
  }

  // Register pairs BC, DE, HL (or the index), SP.
  template <int p, IndexMode X>
  std::uint16_t RP() const {
    if constexpr (p == 0) return regs.BC();
    else if constexpr (p == 1) return regs.DE();
    else if constexpr (p == 2) return Index<X>();
    else return regs.sp;
  }
  template <int p, IndexMode X>
  void SetRP(std::uint16_t v) {
    if constexpr (p == 0) regs.SetBC(v);
    else if constexpr (p == 1) regs.SetDE(v);
    else if constexpr (p == 2) SetIndex<X>(v);
    else regs.sp = v;
  }
  // The same with AF in place of SP (PUSH and POP).
  template <int p, IndexMode X>
  std::uint16_t RP2() const {
    if constexpr (p == 3) return regs.AF();
    else return RP<p, X>();
  }
  template <int p, IndexMode X>
  void SetRP2(std::uint16_t v) {
    if constexpr (p == 3) regs.SetAF(v);
    else SetRP<p, X>(v);
  }

  std::uint16_t RuntimeRP(int p) const {
    switch (p) {
      case 0: return regs.BC();
      case 1: return regs.DE();
      case 2: return regs.HL();
      default: return regs.sp;
    }
  }
  void SetRuntimeRP(int p, std::uint16_t v) {
    switch (p) {
      case 0: regs.SetBC(v); break;
      case 1: regs.SetDE(v); break;
      case 2: regs.SetHL(v); break;
      default: regs.sp = v; break;
    }
  }

  // The address of the (HL) operand: HL itself, or the index plus a fetched displacement
  // (after which the processor adds for 5 T-states).
  template <IndexMode X>
  std::uint16_t OperandAddress() {
    if constexpr (X == kHL) {
      return regs.HL();
    } else {
      const auto d = static_cast<std::int8_t>(Fetch());
      Internal(static_cast<std::uint16_t>(regs.pc - 1), 5);
      regs.memptr = static_cast<std::uint16_t>(Index<X>() + d);
      return regs.memptr;
    }
  }

  // Whether condition cc (the y or y-4 field) holds.
  bool Holds(int cc) const {
    using enum z80::Condition;
    switch (static_cast<z80::Condition>(cc)) {
      case kNz: return !(regs.f & z80::kFlagZ);
      case kZ: return regs.f & z80::kFlagZ;
      case kNc: return !(regs.f & z80::kFlagC);
      case kC: return regs.f & z80::kFlagC;
      case kPo: return !(regs.f & z80::kFlagPV);
      case kPe: return regs.f & z80::kFlagPV;
      case kP: return !(regs.f & z80::kFlagS);
      case kM: return regs.f & z80::kFlagS;
    }
    return false;
  }

  // ---- arithmetic and logic -------------------------------------------------------

  void Add8(std::uint8_t v, int carry) {
    const unsigned a = regs.a;
    const unsigned sum = a + v + carry;
    const auto r = static_cast<std::uint8_t>(sum);
    SetF(static_cast<std::uint8_t>(kT.sz53[r] | ((sum >> 8) & z80::kFlagC) |
                                       ((a ^ v ^ r) & z80::kFlagH) |
                                       ((~(a ^ v) & (a ^ r) & 0x80) ? z80::kFlagPV : 0)));
    regs.a = r;
  }
  // Subtraction flags; CP takes bits 3 and 5 from the operand, SUB and SBC from the result.
  std::uint8_t Sub8Flags(std::uint8_t v, int carry, bool compare) {
    const unsigned a = regs.a;
    const unsigned diff = a - v - carry;
    const auto r = static_cast<std::uint8_t>(diff);
    const std::uint8_t bits35 = (compare ? v : r) & z80::kFlags35;
    SetF(static_cast<std::uint8_t>((r & z80::kFlagS) | (r == 0 ? z80::kFlagZ : 0) | bits35 |
                                       ((diff >> 8) & z80::kFlagC) | z80::kFlagN |
                                       ((a ^ v ^ r) & z80::kFlagH) |
                                       (((a ^ v) & (a ^ r) & 0x80) ? z80::kFlagPV : 0)));
    return r;
  }

  // ADD A  ADC A  SUB  SBC A  AND  XOR  OR  CP, with operand v.
  template <z80::AluOp op>
  void Alu(std::uint8_t v) {
    using enum z80::AluOp;
    const int carry = regs.f & z80::kFlagC;
    if constexpr (op == kAdd) Add8(v, 0);
    else if constexpr (op == kAdc) Add8(v, carry);
    else if constexpr (op == kSub) regs.a = Sub8Flags(v, 0, false);
    else if constexpr (op == kSbc) regs.a = Sub8Flags(v, carry, false);
    else if constexpr (op == kAnd) {
      regs.a &= v;
      SetF(kT.sz53p[regs.a] | z80::kFlagH);
    } else if constexpr (op == kXor) {
      regs.a ^= v;
      SetF(kT.sz53p[regs.a]);
    } else if constexpr (op == kOr) {
      regs.a |= v;
      SetF(kT.sz53p[regs.a]);
    } else {
      static_assert(op == kCp);
      Sub8Flags(v, 0, true);
    }
  }

  std::uint8_t Inc8(std::uint8_t v) {
    const auto r = static_cast<std::uint8_t>(v + 1);
    SetF(static_cast<std::uint8_t>((regs.f & z80::kFlagC) | kT.sz53[r] |
                                       (r == 0x80 ? z80::kFlagPV : 0) |
                                       ((r & 0x0F) == 0 ? z80::kFlagH : 0)));
    return r;
  }
  std::uint8_t Dec8(std::uint8_t v) {
    const auto r = static_cast<std::uint8_t>(v - 1);
    SetF(static_cast<std::uint8_t>((regs.f & z80::kFlagC) | z80::kFlagN | kT.sz53[r] |
                                       (v == 0x80 ? z80::kFlagPV : 0) |
                                       ((v & 0x0F) == 0 ? z80::kFlagH : 0)));
    return r;
  }

  std::uint16_t Add16(std::uint16_t x, std::uint16_t y) {
    const unsigned sum = static_cast<unsigned>(x) + y;
    SetF(static_cast<std::uint8_t>(
        (regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagPV)) | ((sum >> 16) & z80::kFlagC) |
        ((sum >> 8) & z80::kFlags35) | (((x ^ y ^ sum) >> 8) & z80::kFlagH)));
    return static_cast<std::uint16_t>(sum);
  }
  void Adc16(std::uint16_t v) {
    const unsigned hl = regs.HL();
    const unsigned sum = hl + v + (regs.f & z80::kFlagC);
    const auto r = static_cast<std::uint16_t>(sum);
    SetF(static_cast<std::uint8_t>(
        ((sum >> 16) & z80::kFlagC) | ((r >> 8) & (z80::kFlagS | z80::kFlags35)) |
        (r == 0 ? z80::kFlagZ : 0) | (((hl ^ v ^ sum) >> 8) & z80::kFlagH) |
        ((~(hl ^ v) & (hl ^ sum) & 0x8000) ? z80::kFlagPV : 0)));
    regs.SetHL(r);
  }
  void Sbc16(std::uint16_t v) {
    const unsigned hl = regs.HL();
    const unsigned diff = hl - v - (regs.f & z80::kFlagC);
    const auto r = static_cast<std::uint16_t>(diff);
    SetF(static_cast<std::uint8_t>(
        ((diff >> 16) & z80::kFlagC) | z80::kFlagN | ((r >> 8) & (z80::kFlagS | z80::kFlags35)) |
        (r == 0 ? z80::kFlagZ : 0) | (((hl ^ v ^ diff) >> 8) & z80::kFlagH) |
        (((hl ^ v) & (hl ^ diff) & 0x8000) ? z80::kFlagPV : 0)));
    regs.SetHL(r);
  }

  // The CB-group rotates and shifts: RLC RRC RL RR SLA SRA SLL SRL.
  std::uint8_t Shift(z80::ShiftOp op, std::uint8_t v) {
    using enum z80::ShiftOp;
    std::uint8_t r = 0;
    std::uint8_t carry = 0;
    switch (op) {
      case kRlc: carry = v >> 7; r = static_cast<std::uint8_t>(v << 1 | carry); break;
      case kRrc: carry = v & 1; r = static_cast<std::uint8_t>(v >> 1 | carry << 7); break;
      case kRl: carry = v >> 7; r = static_cast<std::uint8_t>(v << 1 | (regs.f & z80::kFlagC)); break;
      case kRr: carry = v & 1; r = static_cast<std::uint8_t>(v >> 1 | (regs.f & z80::kFlagC) << 7); break;
      case kSla: carry = v >> 7; r = static_cast<std::uint8_t>(v << 1); break;
      case kSra: carry = v & 1; r = static_cast<std::uint8_t>((v >> 1) | (v & 0x80)); break;
      case kSll: carry = v >> 7; r = static_cast<std::uint8_t>(v << 1 | 1); break;
      case kSrl: carry = v & 1; r = static_cast<std::uint8_t>(v >> 1); break;
    }
    SetF(kT.sz53p[r] | carry);
    return r;
  }

  // BIT b: bits 3 and 5 come from `bits35`, which depends on the addressing form.
  void Bit(int bit, std::uint8_t v, std::uint8_t bits35) {
    const std::uint8_t tested = v & (1u << bit);
    SetF(static_cast<std::uint8_t>((regs.f & z80::kFlagC) | z80::kFlagH |
                                       (bits35 & z80::kFlags35) |
                                       (tested ? 0 : (z80::kFlagZ | z80::kFlagPV)) |
                                       (tested & z80::kFlagS)));
  }

  // The accumulator rotates RLCA RRCA RLA RRA: S, Z and P/V kept.
  // The y field (0-3) matches the CB rotates RLC RRC RL RR.
  template <int y>
  void RotateA() {
    using enum z80::ShiftOp;
    constexpr auto op = static_cast<z80::ShiftOp>(y);
    const std::uint8_t a = regs.a;
    std::uint8_t carry;
    if constexpr (op == kRlc) { carry = a >> 7; regs.a = static_cast<std::uint8_t>(a << 1 | carry); }
    else if constexpr (op == kRrc) { carry = a & 1; regs.a = static_cast<std::uint8_t>(a >> 1 | carry << 7); }
    else if constexpr (op == kRl) { carry = a >> 7; regs.a = static_cast<std::uint8_t>(a << 1 | (regs.f & z80::kFlagC)); }
    else { static_assert(op == kRr); carry = a & 1; regs.a = static_cast<std::uint8_t>(a >> 1 | (regs.f & z80::kFlagC) << 7); }
    SetF(static_cast<std::uint8_t>((regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagPV)) |
                                       (regs.a & z80::kFlags35) | carry));
  }

  // SCF and CCF take bits 3 and 5 from A, OR-ed with F's own unless the previous
  // instruction computed the flags (Q equal to F cancels them).
  std::uint8_t ScfCcfBits35() const {
    return static_cast<std::uint8_t>(((lastQ_ ^ regs.f) | regs.a) & z80::kFlags35);
  }

  void Daa() {
    std::uint8_t correction = 0;
    int carry = regs.f & z80::kFlagC;
    if ((regs.f & z80::kFlagH) || (regs.a & 0x0F) > 9) correction = 0x06;
    if (carry || regs.a > 0x99) {
      correction |= 0x60;
      carry = z80::kFlagC;
    }
    if (regs.f & z80::kFlagN) regs.a = Sub8Flags(correction, 0, false);
    else Add8(correction, 0);
    SetF(static_cast<std::uint8_t>((regs.f & ~(z80::kFlagC | z80::kFlagPV)) | carry |
                                       kT.parity[regs.a]));
  }

  // ---- unprefixed opcodes, also under DD/FD ----------------------------------------

  // One instruction of the unprefixed table, chosen at compile time by its group
  // (Z80Opcodes.h); X is HL, or IX or IY after a DD or FD prefix.
  template <std::uint8_t opcode, IndexMode X>
  TRILLIX_Z80_INLINE void Main() {
    using enum z80::MainOp;
    constexpr z80::MainOp op = z80::DecodeMain(opcode);
    constexpr z80::OpcodeFields f(opcode);
    constexpr int y = f.y, z = f.z, p = f.p;
    constexpr bool indexed = X != kHL;
    // Extra T-states of an (ii+d) operand over (HL), on top of the prefix's 4.
    constexpr int displaced = indexed ? 8 : 0;

    // ---- 8-bit loads
    if constexpr (op == kLdRR) {  // LD r,r'  LD IXh,r  LD r,IYl ...
      R8<y, X>() = R8<z, X>();
      Tick(4);
    } else if constexpr (op == kLdRMem) {  // LD r,(HL)  LD r,(IX+d): r is never an index half
      const std::uint16_t address = OperandAddress<X>();
      R8<y, kHL>() = Read(address);
      Tick(7 + displaced);
    } else if constexpr (op == kLdMemR) {  // LD (HL),r  LD (IX+d),r
      const std::uint16_t address = OperandAddress<X>();
      Write(address, R8<z, kHL>());
      Tick(7 + displaced);
    } else if constexpr (op == kLdRN) {  // LD r,n  LD IXh,n
      R8<y, X>() = Fetch();
      Tick(7);
    } else if constexpr (op == kLdMemN) {  // LD (HL),n; LD (IX+d),n fetches n before its 2 adding T-states
      std::uint16_t address = regs.HL();
      if constexpr (indexed) {
        address = static_cast<std::uint16_t>(Index<X>() + static_cast<std::int8_t>(Fetch()));
        regs.memptr = address;
      }
      const std::uint8_t n = Fetch();
      if constexpr (indexed) Internal(static_cast<std::uint16_t>(regs.pc - 1), 2);
      Write(address, n);
      Tick(indexed ? 15 : 10);
    } else if constexpr (op == kLdAtRpA) {  // LD (BC),A  LD (DE),A
      const std::uint16_t address = RP<p, kHL>();
      Write(address, regs.a);
      regs.memptr = static_cast<std::uint16_t>(regs.a << 8 | ((address + 1) & 0xFF));
      Tick(7);
    } else if constexpr (op == kLdAAtRp) {  // LD A,(BC)  LD A,(DE)
      const std::uint16_t address = RP<p, kHL>();
      regs.a = Read(address);
      regs.memptr = static_cast<std::uint16_t>(address + 1);
      Tick(7);
    } else if constexpr (op == kLdAtNnA) {  // LD (nn),A
      const std::uint16_t address = Fetch16();
      Write(address, regs.a);
      regs.memptr = static_cast<std::uint16_t>(regs.a << 8 | ((address + 1) & 0xFF));
      Tick(13);
    } else if constexpr (op == kLdAAtNn) {  // LD A,(nn)
      const std::uint16_t address = Fetch16();
      regs.a = Read(address);
      regs.memptr = static_cast<std::uint16_t>(address + 1);
      Tick(13);

    // ---- 16-bit loads, exchanges and the stack
    } else if constexpr (op == kLdRpNn) {  // LD rp,nn  LD IX,nn
      SetRP<p, X>(Fetch16());
      Tick(10);
    } else if constexpr (op == kLdAtNnHl) {  // LD (nn),HL  LD (nn),IX
      const std::uint16_t address = Fetch16();
      Write16(address, Index<X>());
      regs.memptr = static_cast<std::uint16_t>(address + 1);
      Tick(16);
    } else if constexpr (op == kLdHlAtNn) {  // LD HL,(nn)  LD IX,(nn)
      const std::uint16_t address = Fetch16();
      SetIndex<X>(Read16(address));
      regs.memptr = static_cast<std::uint16_t>(address + 1);
      Tick(16);
    } else if constexpr (op == kLdSpHl) {  // LD SP,HL  LD SP,IX
      Internal(IR(), 2);
      regs.sp = Index<X>();
      Tick(6);
    } else if constexpr (op == kPush) {  // PUSH BC/DE/HL/AF  PUSH IX
      Internal(IR(), 1);
      Push(RP2<p, X>());
      Tick(11);
    } else if constexpr (op == kPop) {  // POP BC/DE/HL/AF  POP IX
      SetRP2<p, X>(Pop());
      Tick(10);
    } else if constexpr (op == kExAfAf) {  // EX AF,AF'
      const std::uint16_t af = regs.AF();
      regs.SetAF(regs.af2);
      regs.af2 = af;
      Tick(4);
    } else if constexpr (op == kExx) {  // EXX
      const std::uint16_t bc = regs.BC(), de = regs.DE(), hl = regs.HL();
      regs.SetBC(regs.bc2);
      regs.SetDE(regs.de2);
      regs.SetHL(regs.hl2);
      regs.bc2 = bc;
      regs.de2 = de;
      regs.hl2 = hl;
      Tick(4);
    } else if constexpr (op == kExDeHl) {  // EX DE,HL (never the index)
      const std::uint16_t de = regs.DE();
      regs.SetDE(regs.HL());
      regs.SetHL(de);
      Tick(4);
    } else if constexpr (op == kExSpHl) {  // EX (SP),HL  EX (SP),IX: read low, high; write high, low
      const std::uint16_t v = Read16(regs.sp);
      const auto top = static_cast<std::uint16_t>(regs.sp + 1);
      Internal(top, 1);
      Write(top, static_cast<std::uint8_t>(Index<X>() >> 8));
      Write(regs.sp, static_cast<std::uint8_t>(Index<X>()));
      Internal(regs.sp, 2);
      SetIndex<X>(v);
      regs.memptr = v;
      Tick(19);

    // ---- 8-bit arithmetic and logic
    } else if constexpr (op == kAluR) {  // ADD A,r  ADC A,r  SUB r  SBC A,r  AND r  XOR r  OR r  CP r
      Alu<static_cast<z80::AluOp>(y)>(R8<z, X>());
      Tick(4);
    } else if constexpr (op == kAluMem) {  // ADD A,(HL)  ADD A,(IX+d)  ...  CP (IY+d)
      Alu<static_cast<z80::AluOp>(y)>(Read(OperandAddress<X>()));
      Tick(7 + displaced);
    } else if constexpr (op == kAluN) {  // ADD A,n ... CP n
      Alu<static_cast<z80::AluOp>(y)>(Fetch());
      Tick(7);
    } else if constexpr (op == kIncR || op == kDecR) {  // INC r  DEC r  INC IXh ...
      std::uint8_t& r = R8<y, X>();
      r = op == kIncR ? Inc8(r) : Dec8(r);
      Tick(4);
    } else if constexpr (op == kIncMem || op == kDecMem) {  // INC (HL)  DEC (IX+d) ...
      const std::uint16_t address = OperandAddress<X>();
      const std::uint8_t v = Read(address);
      Internal(address, 1);
      Write(address, op == kIncMem ? Inc8(v) : Dec8(v));
      Tick(11 + displaced);
    } else if constexpr (op == kRotateA) {  // RLCA RRCA RLA RRA
      RotateA<y>();
      Tick(4);
    } else if constexpr (op == kDaa) {  // DAA
      Daa();
      Tick(4);
    } else if constexpr (op == kCpl) {  // CPL
      regs.a = static_cast<std::uint8_t>(~regs.a);
      SetF(static_cast<std::uint8_t>(
          (regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagPV | z80::kFlagC)) |
          (regs.a & z80::kFlags35) | z80::kFlagH | z80::kFlagN));
      Tick(4);
    } else if constexpr (op == kScf) {  // SCF
      SetF(static_cast<std::uint8_t>(
          (regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagPV)) | ScfCcfBits35() | z80::kFlagC));
      Tick(4);
    } else if constexpr (op == kCcf) {  // CCF
      SetF(static_cast<std::uint8_t>(
          (regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagPV)) | ScfCcfBits35() |
          ((regs.f & z80::kFlagC) ? z80::kFlagH : z80::kFlagC)));
      Tick(4);

    // ---- 16-bit arithmetic
    } else if constexpr (op == kAddHlRp) {  // ADD HL,rp  ADD IX,rp
      Internal(IR(), 7);
      regs.memptr = static_cast<std::uint16_t>(Index<X>() + 1);
      SetIndex<X>(Add16(Index<X>(), RP<p, X>()));
      Tick(11);
    } else if constexpr (op == kIncRp || op == kDecRp) {  // INC rp  DEC rp  INC IX ...
      Internal(IR(), 2);
      SetRP<p, X>(static_cast<std::uint16_t>(RP<p, X>() + (op == kIncRp ? 1 : -1)));
      Tick(6);

    // ---- jumps, calls and returns
    } else if constexpr (op == kJpNn) {  // JP nn
      regs.pc = regs.memptr = Fetch16();
      Tick(10);
    } else if constexpr (op == kJpCcNn) {  // JP cc,nn
      const std::uint16_t target = Fetch16();
      regs.memptr = target;
      if (Holds(y)) regs.pc = target;
      Tick(10);
    } else if constexpr (op == kJpHl) {  // JP (HL)  JP (IX)
      regs.pc = Index<X>();
      Tick(4);
    } else if constexpr (op == kJr || op == kJrCc) {  // JR d  JR NZ/Z/NC/C,d
      const auto d = static_cast<std::int8_t>(Fetch());
      if (op == kJr || Holds(y - 4)) {
        Internal(static_cast<std::uint16_t>(regs.pc - 1), 5);
        regs.pc = regs.memptr = static_cast<std::uint16_t>(regs.pc + d);
        Tick(12);
      } else {
        Tick(7);
      }
    } else if constexpr (op == kDjnz) {  // DJNZ d
      Internal(IR(), 1);
      const auto d = static_cast<std::int8_t>(Fetch());
      if (--regs.b) {
        Internal(static_cast<std::uint16_t>(regs.pc - 1), 5);
        regs.pc = regs.memptr = static_cast<std::uint16_t>(regs.pc + d);
        Tick(13);
      } else {
        Tick(8);
      }
    } else if constexpr (op == kCallNn || op == kCallCcNn) {  // CALL nn  CALL cc,nn
      const std::uint16_t target = Fetch16();
      regs.memptr = target;
      if (op == kCallNn || Holds(y)) {
        Internal(static_cast<std::uint16_t>(regs.pc - 1), 1);
        Push(regs.pc);
        regs.pc = target;
        Tick(17);
      } else {
        Tick(10);
      }
    } else if constexpr (op == kRet) {  // RET
      regs.pc = regs.memptr = Pop();
      Tick(10);
    } else if constexpr (op == kRetCc) {  // RET cc
      Internal(IR(), 1);
      if (Holds(y)) {
        regs.pc = regs.memptr = Pop();
        Tick(11);
      } else {
        Tick(5);
      }
    } else if constexpr (op == kRst) {  // RST 0 ... RST 38h
      Internal(IR(), 1);
      Push(regs.pc);
      regs.pc = regs.memptr = static_cast<std::uint16_t>(y * 8);
      Tick(11);

    // ---- input, output and processor control
    } else if constexpr (op == kOutNA) {  // OUT (n),A
      const std::uint8_t n = Fetch();
      Out(static_cast<std::uint16_t>(regs.a << 8 | n), regs.a);
      regs.memptr = static_cast<std::uint16_t>(regs.a << 8 | ((n + 1) & 0xFF));
      Tick(11);
    } else if constexpr (op == kInAN) {  // IN A,(n)
      const auto port = static_cast<std::uint16_t>(regs.a << 8 | Fetch());
      regs.memptr = static_cast<std::uint16_t>(port + 1);
      regs.a = In(port);
      Tick(11);
    } else if constexpr (op == kNop) {  // NOP
      Tick(4);
    } else if constexpr (op == kHalt) {  // HALT: PC stays on it until an interrupt
      regs.halted = true;
      --regs.pc;
      Tick(4);
    } else if constexpr (op == kDi) {  // DI
      regs.iff1 = regs.iff2 = false;
      Tick(4);
    } else if constexpr (op == kEi) {  // EI
      regs.iff1 = regs.iff2 = true;
      Tick(4);

    // ---- prefixes
    } else if constexpr (op == kPrefixCB) {
      if constexpr (indexed) ExecIndexedCB(Index<X>());
      else ExecCB();
    } else if constexpr (op == kPrefixED) {
      ExecED();
    } else {
      static_assert(op == kPrefixIndex);
      // Under a prefix a further DD or FD never gets here: ExecIndexPrefix takes the run.
      if constexpr (!indexed) ExecIndexPrefix(opcode);
    }
  }

  // Dispatches an opcode to its compile-time specialised handler.
  template <IndexMode X>
  TRILLIX_Z80_INLINE void ExecMain(std::uint8_t op) {
    switch (op) {
#define TRILLIX_Z80_CASE(n) \
  case n: Main<n, X>(); break;
#define TRILLIX_Z80_CASE4(n) \
  TRILLIX_Z80_CASE(n) TRILLIX_Z80_CASE(n + 1) TRILLIX_Z80_CASE(n + 2) TRILLIX_Z80_CASE(n + 3)
#define TRILLIX_Z80_CASE16(n) \
  TRILLIX_Z80_CASE4(n) TRILLIX_Z80_CASE4(n + 4) TRILLIX_Z80_CASE4(n + 8) TRILLIX_Z80_CASE4(n + 12)
#define TRILLIX_Z80_CASE64(n)                                                    \
  TRILLIX_Z80_CASE16(n) TRILLIX_Z80_CASE16(n + 16) TRILLIX_Z80_CASE16(n + 32) \
  TRILLIX_Z80_CASE16(n + 48)
      TRILLIX_Z80_CASE64(0x00)
      TRILLIX_Z80_CASE64(0x40)
      TRILLIX_Z80_CASE64(0x80)
      TRILLIX_Z80_CASE64(0xC0)
#undef TRILLIX_Z80_CASE64
#undef TRILLIX_Z80_CASE16
#undef TRILLIX_Z80_CASE4
#undef TRILLIX_Z80_CASE
    }
  }

  // DD and FD: each prefix costs 4 T-states; the last one of a run selects IX or IY.
  void ExecIndexPrefix(std::uint8_t prefix) {
    std::uint8_t op;
    for (;;) {
      Tick(4);
      op = FetchOpcode();
      if (op != 0xDD && op != 0xFD) break;
      prefix = op;
    }
    if (prefix == 0xDD) ExecMain<kIX>(op);
    else ExecMain<kIY>(op);
  }

  // ---- CB prefix ------------------------------------------------------------------

  // RLC r ... SRL r, BIT b,r, RES b,r, SET b,r, and the same on (HL).
  void ExecCB() {
    const z80::OpcodeFields f(FetchOpcode());
    const auto op = static_cast<z80::CbOp>(f.x);
    if (f.z == z80::kRegMemory) {
      const std::uint16_t address = regs.HL();
      const std::uint8_t v = Read(address);
      Internal(address, 1);
      if (op == z80::CbOp::kBit) {  // BIT b,(HL): bits 3 and 5 from the high byte of MEMPTR
        Bit(f.y, v, static_cast<std::uint8_t>(regs.memptr >> 8));
        Tick(12);
        return;
      }
      Write(address, BitOperation(op, f.y, v));
      Tick(15);
      return;
    }
    const std::uint8_t r = RuntimeR8(f.z);
    if (op == z80::CbOp::kBit) Bit(f.y, r, r);
    else SetRuntimeR8(f.z, BitOperation(op, f.y, r));
    Tick(8);
  }

  // A rotate or shift (y names which), RES y or SET y.
  std::uint8_t BitOperation(z80::CbOp op, int y, std::uint8_t v) {
    if (op == z80::CbOp::kShift) return Shift(static_cast<z80::ShiftOp>(y), v);
    if (op == z80::CbOp::kRes) return static_cast<std::uint8_t>(v & ~(1u << y));
    return static_cast<std::uint8_t>(v | (1u << y));
  }

  // DD CB d op / FD CB d op: RLC (IX+d) ... SET b,(IY+d). The operation works on (ii+d);
  // outside BIT the result is also copied to the register z names (unless that is 6).
  void ExecIndexedCB(std::uint16_t index) {
    const auto d = static_cast<std::int8_t>(Fetch());
    const auto address = static_cast<std::uint16_t>(index + d);
    regs.memptr = address;
    const z80::OpcodeFields f(Fetch());
    const auto op = static_cast<z80::CbOp>(f.x);
    Internal(static_cast<std::uint16_t>(regs.pc - 1), 2);
    const std::uint8_t v = Read(address);
    Internal(address, 1);
    if (op == z80::CbOp::kBit) {
      Bit(f.y, v, static_cast<std::uint8_t>(regs.memptr >> 8));
      Tick(16);
      return;
    }
    const std::uint8_t r = BitOperation(op, f.y, v);
    Write(address, r);
    if (f.z != z80::kRegMemory) SetRuntimeR8(f.z, r);
    Tick(19);
  }

  // ---- ED prefix ------------------------------------------------------------------

  void ExecED() {
    const std::uint8_t opcode = FetchOpcode();
    const z80::OpcodeFields f(opcode);
    const z80::EdOp op = z80::kEdOps[opcode];
    using enum z80::EdOp;
    switch (op) {
      case kInRC: {  // IN r,(C); IN (C) only sets the flags
        const std::uint16_t port = regs.BC();
        const std::uint8_t v = In(port);
        regs.memptr = static_cast<std::uint16_t>(port + 1);
        SetF((regs.f & z80::kFlagC) | kT.sz53p[v]);
        if (f.y != z80::kRegMemory) SetRuntimeR8(f.y, v);
        Tick(12);
        return;
      }
      case kOutCR: {  // OUT (C),r; OUT (C),0
        const std::uint16_t port = regs.BC();
        Out(port, f.y == z80::kRegMemory ? 0 : RuntimeR8(f.y));
        regs.memptr = static_cast<std::uint16_t>(port + 1);
        Tick(12);
        return;
      }
      case kSbcHlRp:  // SBC HL,rp
      case kAdcHlRp:  // ADC HL,rp
        Internal(IR(), 7);
        regs.memptr = static_cast<std::uint16_t>(regs.HL() + 1);
        if (f.q == 0) Sbc16(RuntimeRP(f.p));
        else Adc16(RuntimeRP(f.p));
        Tick(15);
        return;
      case kLdAtNnRp:  // LD (nn),rp
      case kLdRpAtNn: {  // LD rp,(nn)
        const std::uint16_t address = Fetch16();
        if (f.q == 0) Write16(address, RuntimeRP(f.p));
        else SetRuntimeRP(f.p, Read16(address));
        regs.memptr = static_cast<std::uint16_t>(address + 1);
        Tick(20);
        return;
      }
      case kNeg: {  // NEG
        const std::uint8_t v = regs.a;
        regs.a = 0;
        regs.a = Sub8Flags(v, 0, false);
        Tick(8);
        return;
      }
      case kRetn:  // RETN and RETI
        regs.iff1 = regs.iff2;
        regs.pc = regs.memptr = Pop();
        Tick(14);
        return;
      case kIm: {  // IM 0, IM 1, IM 2 (and their undocumented copies)
        static constexpr std::uint8_t kModes[4] = {0, 0, 1, 2};
        regs.im = kModes[f.y & 3];
        Tick(8);
        return;
      }
      case kLdIA:  // LD I,A
        Internal(IR(), 1);
        regs.i = regs.a;
        Tick(9);
        return;
      case kLdRA:  // LD R,A
        Internal(IR(), 1);
        regs.SetR(regs.a);
        Tick(9);
        return;
      case kLdAI:  // LD A,I and LD A,R: P/V shows IFF2
      case kLdAR:
        Internal(IR(), 1);
        regs.a = f.y == 2 ? regs.i : regs.R();
        SetF(static_cast<std::uint8_t>((regs.f & z80::kFlagC) | kT.sz53[regs.a] |
                                           (regs.iff2 ? z80::kFlagPV : 0)));
        Tick(9);
        return;
      case kRrd:  // RRD
      case kRld:  // RLD
        RotateDecimal(f.y == 4);
        return;
      case kBlockLoad:
      case kBlockCompare:
      case kBlockIn:
      case kBlockOut:
        ExecBlock(op, f.y);
        return;
      case kNop:
        Tick(8);
        return;
    }
  }

  // RRD (right) and RLD: rotate a digit between A and (HL).
  void RotateDecimal(bool right) {
    const std::uint16_t hl = regs.HL();
    const std::uint8_t v = Read(hl);
    Internal(hl, 4);
    std::uint8_t stored;
    if (right) {
      stored = static_cast<std::uint8_t>((regs.a << 4) | (v >> 4));
      regs.a = static_cast<std::uint8_t>((regs.a & 0xF0) | (v & 0x0F));
    } else {
      stored = static_cast<std::uint8_t>((v << 4) | (regs.a & 0x0F));
      regs.a = static_cast<std::uint8_t>((regs.a & 0xF0) | (v >> 4));
    }
    Write(hl, stored);
    regs.memptr = static_cast<std::uint16_t>(hl + 1);
    SetF((regs.f & z80::kFlagC) | kT.sz53p[regs.a]);
    Tick(18);
  }

  // LDI LDD LDIR LDDR, CPI CPD CPIR CPDR, INI IND INIR INDR, OUTI OUTD OTIR OTDR: y 4
  // increments, 5 decrements, 6 and 7 are the repeating forms. A repeat spends 5 more
  // T-states with the address it last used on the bus (BC for the output forms).
  void ExecBlock(z80::EdOp op, int y) {
    using enum z80::EdOp;
    const int step = (y & 1) ? -1 : 1;
    const bool repeat = y >= 6;
    const std::uint16_t hl = regs.HL();
    bool again = false;
    std::uint16_t busAddress = hl;
    std::uint8_t ioByte = 0;
    switch (op) {
      case kBlockLoad: {
        const std::uint8_t v = Read(hl);
        busAddress = regs.DE();
        Write(busAddress, v);
        Internal(busAddress, 2);
        regs.SetHL(static_cast<std::uint16_t>(hl + step));
        regs.SetDE(static_cast<std::uint16_t>(regs.DE() + step));
        regs.SetBC(static_cast<std::uint16_t>(regs.BC() - 1));
        const std::uint8_t n = static_cast<std::uint8_t>(v + regs.a);
        SetF(static_cast<std::uint8_t>(
            (regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagC)) |
            (regs.BC() ? z80::kFlagPV : 0) | (n & z80::kFlag3) | ((n & 0x02) ? z80::kFlag5 : 0)));
        again = repeat && regs.BC() != 0;
        break;
      }
      case kBlockCompare: {
        const std::uint8_t v = Read(hl);
        Internal(hl, 5);
        const std::uint8_t carry = regs.f & z80::kFlagC;
        const std::uint8_t r = Sub8Flags(v, 0, false);
        regs.memptr = static_cast<std::uint16_t>(regs.memptr + step);
        regs.SetHL(static_cast<std::uint16_t>(hl + step));
        regs.SetBC(static_cast<std::uint16_t>(regs.BC() - 1));
        const auto n = static_cast<std::uint8_t>(r - ((regs.f & z80::kFlagH) ? 1 : 0));
        SetF(static_cast<std::uint8_t>(
            (regs.f & (z80::kFlagS | z80::kFlagZ | z80::kFlagH)) | z80::kFlagN | carry |
            (regs.BC() ? z80::kFlagPV : 0) | (n & z80::kFlag3) | ((n & 0x02) ? z80::kFlag5 : 0)));
        again = repeat && regs.BC() != 0 && r != 0;
        break;
      }
      case kBlockIn: {
        Internal(IR(), 1);
        const std::uint16_t port = regs.BC();
        const std::uint8_t v = In(port);
        ioByte = v;
        regs.memptr = static_cast<std::uint16_t>(port + step);
        Write(hl, v);
        --regs.b;
        regs.SetHL(static_cast<std::uint16_t>(hl + step));
        BlockIOFlags(v, static_cast<unsigned>(static_cast<std::uint8_t>(regs.c + step)));
        again = repeat && regs.b != 0;
        break;
      }
      default: {  // kBlockOut
        Internal(IR(), 1);
        const std::uint8_t v = Read(hl);
        --regs.b;
        busAddress = regs.BC();
        Out(busAddress, v);
        ioByte = v;
        regs.memptr = static_cast<std::uint16_t>(busAddress + step);
        regs.SetHL(static_cast<std::uint16_t>(hl + step));
        BlockIOFlags(v, regs.l);
        again = repeat && regs.b != 0;
        break;
      }
    }
    if (again) {
      Internal(busAddress, 5);
      regs.pc -= 2;
      regs.memptr = static_cast<std::uint16_t>(regs.pc + 1);
      RepeatFlags(op == kBlockIn || op == kBlockOut, ioByte);
      Tick(21);
    } else {
      Tick(16);
    }
  }

  // On an iteration that repeats, the processor moves PC back through the flag logic:
  // bits 3 and 5 come from the high byte of PC. The input and output forms also rework
  // P/V and H from B and the byte moved.
  void RepeatFlags(bool io, std::uint8_t ioByte) {
    std::uint8_t f = static_cast<std::uint8_t>((regs.f & ~z80::kFlags35) | ((regs.pc >> 8) & z80::kFlags35));
    if (io) {
      auto flipWhenOdd = [&f](unsigned bits) {
        if (!kT.parity[bits & 7]) f ^= z80::kFlagPV;
      };
      if (f & z80::kFlagC) {
        f &= static_cast<std::uint8_t>(~z80::kFlagH);
        if (ioByte & 0x80) {
          flipWhenOdd(static_cast<unsigned>(regs.b - 1));
          if ((regs.b & 0x0F) == 0x00) f |= z80::kFlagH;
        } else {
          flipWhenOdd(static_cast<unsigned>(regs.b + 1));
          if ((regs.b & 0x0F) == 0x0F) f |= z80::kFlagH;
        }
      } else {
        flipWhenOdd(regs.b);
      }
    }
    SetF(f);
  }

  void BlockIOFlags(std::uint8_t v, unsigned addend) {
    const unsigned k = v + addend;
    SetF(static_cast<std::uint8_t>(((v & 0x80) ? z80::kFlagN : 0) |
                                       (k > 0xFF ? (z80::kFlagH | z80::kFlagC) : 0) |
                                       kT.parity[(k & 7) ^ regs.b] | kT.sz53[regs.b]));
  }
};

}  // namespace trillix

#undef TRILLIX_Z80_INLINE
