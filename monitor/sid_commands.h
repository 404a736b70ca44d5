// The sid command: shows and plays the SID tune last loaded.
//
//   sid                  the tune's header (as monitor_sidheader writes it)
//   sid init [SONG]      A = SONG - 1 (decimal, 1 to the tune's songs; the
//                        start song by default), then `call` of the init
//                        address (the load address when the header says 0)
//   sid play [N]         N frames (decimal, default 1)
//   sid dump N [FILE]    N frames, one line a frame (monitor_sidframeline)
//                        to FILE or to the output, each line as its frame
//                        ends
//   sid log N FILE       N frames, one line per SID write ($D400-$D7FF) to
//                        FILE: the cycle (10 columns), the address and the
//                        value in hex, "     19701 D418 0C"
//
// A frame is a `call` of the play address. A tune whose play address is 0
// installs its own interrupt in init: when its init changed $0314/$0315 (the
// KERNAL's IRQ vector) a frame enters the address there as the KERNAL's IRQ
// entry would, pushing PC, P and then A, X, Y; otherwise, when it changed
// $FFFE/$FFFF, the address there as the processor would, pushing PC and P
// (an init run again that changes neither keeps the vector found before).
// The entry counts the processor's 7 cycles of an interrupt.
// The frame ends at the RTI that takes SP back, or when PC reaches $EA31,
// $EA81 or $FEBC (the KERNAL's ends of an interrupt), which leave the
// registers as they were before the frame, as those ends would.
//
// A frame has 19656 cycles (one PAL frame) in place of the cycle limit;
// one that runs longer is an error naming the frame, and memory and the
// registers are put back as they were before the command (the lines of the
// frames before it are shown; a dump into a FILE writes nothing). A frame
// that stops for another reason (a breakpoint, a watch, a jam, ...) ends the
// command with the stop report, as go does. After the frames, the stop report of the last
// one, with "run: N cycles" counting them all. Frames leave memory and the
// registers as the tune leaves them; the next command goes on from there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "../transfer/file_transfers.h"
#include "command_words.h"
#include "monitor.h"

constexpr std::uint32_t MONITOR_FRAMECYCLES = 19656;  // one PAL frame: 312 lines of 63 cycles
constexpr std::size_t MONITOR_SIDREGISTERS = 25;      // $D400..$D418

// Refuses, before anything is sent, a tune whose header cannot be played as
// it says (transfer_checksidheader), with the field named: "the tune 'PATH'
// cannot be played: the data offset is $0004 (version 2 has $007C)".
// MONITOR_OK or the error reported.
int monitor_checktune(MonitorState& state, const TransferProbe& probe, const std::string& path);

// Keeps the header of the tune that load has just sent, as transfer_probe
// decoded it, and where the data went. MONITOR_OK.
int monitor_sidloaded(MonitorState& state, const TransferProbe& probe);

// The header's lines:
//   format   PSID version 2
//   load     $1000-$1023 (from the data)
//   init     $1000
//   play     $100B
//   songs    1, start song 1
//   speed    $00000000 (start song: vertical blank)
//   flags    $0014                   (version 2 and later)
//   name     redod test tune
//   author   the redod developers
//   released 2024 redod
// "(from the data)" when the header's load address is 0; "(the load
// address)" after an init address of 0; a play address of 0 says what
// plays the tune. Texts end at their first NUL (at most 32 bytes), shown as
// monitor_shown shows them.
std::string monitor_sidheader(const MonitorTune& tune);

// The line of frame `frame` of sid dump: the frame number right-aligned in
// 5 columns, then the 25 registers of each SID (one group of 25 a SID) as
// two hex digits each, one blank between them and " | " between the voices
// (7, 7, 7 and the 4 of filter and volume), the frame's cycles right-aligned
// in 6 columns and its start cycle in 10:
//       1 | 00 11 00 00 00 09 00 | 00 22 00 41 00 00 00 | ... | 00 00 00 0F |    123 |       47
// MONITOR_SIDDUMPHEADING names the columns of one SID by the low byte of the
// register; monitor_siddumpheading those of the SIDs at `sids`, a group
// each, in the order of the line (`sid` names their addresses).
extern const char* const MONITOR_SIDDUMPHEADING;
std::string monitor_siddumpheading(std::span<const std::uint16_t> sids);
std::string monitor_sidframeline(std::uint32_t frame, std::span<const std::uint8_t> registers,
                                 std::uint64_t cycles, std::uint64_t start);

int monitor_cmd_sid(MonitorState& state, MonitorWords args);
