// What the monitor keeps of a session for running code: the stop settings
// it hands the 6510 core before every run, the stopwatch, and the SID tune
// last loaded. One record of it lives in MonitorState (state.run).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../cpu/m6510.h"
#include "../io/c64_chips.h"
#include "../transfer/file_transfers.h"

constexpr std::size_t MONITOR_HISTORYSIZE = 0x10000;  // instructions chis keeps

// One numbered checkpoint (monitor/checkpoints.h): an address range, the
// accesses it reacts to, and what it does then.
struct MonitorCheckpoint {
  int number;
  std::uint16_t first;
  std::uint16_t last;  // inclusive
  bool exec;
  bool load;
  bool store;
  bool trace;  // print and go on
  bool watch;  // made by watch (listed by watches)
  bool enabled = true;
  std::uint32_t ignore = 0;  // hits still to let pass
  std::uint64_t hits = 0;
  std::string condition;           // as written; empty for none
  std::vector<std::string> terms;  // the condition's words, checked
  std::string commands;            // run after a stop here; empty for none
};

// The PSID/RSID header of the tune last loaded, as `sid` shows it and
// `sid init` / `sid play` drive it.
struct MonitorTune {
  bool loaded = false;
  SidHeader header;        // as the transfers decoded it
  std::uint16_t load = 0;  // where the data went (from the data when the header says 0)
  std::uint32_t size = 0;  // the bytes of data that went there
  // Set by `sid init`: it ran, and for a tune whose play address is 0, the
  // vector its init changed ($0314 or $FFFE; 0 for neither).
  bool initialised = false;
  std::uint16_t irq_vector = 0;
  // Set by `sid init` when the init did not return but stayed in its main
  // program (an idle loop that waits for the interrupts it installed).
  bool main_loop = false;
  bool cia_timed = false;  // the song init ran is called at CIA 1's timer A rate
  // The cycle at which the next call is due (its period after the last one).
  std::uint64_t next_call = 0;
};

struct MonitorRun {
  // Stop before a BRK executes (`stop brk on`). Off for scripts; the program
  // sets it for a session at a terminal.
  bool stop_brk = false;
  std::uint64_t stopwatch = 0;  // the core's cycle count at the last `sw reset`
  // The instructions runs and steps went through, while `recording`: on
  // for a session at the keyboard, as stop_brk is; `chis on` for scripts.
  bool recording = false;
  std::vector<M6510Trace> ring;  // MONITOR_HISTORYSIZE entries once recording began
  M6510History history;
  std::vector<MonitorCheckpoint> checkpoints;
  int next_checkpoint = 1;
  int hit = 0;  // the checkpoint that stopped the last run; 0 for none
  // until\'s address: a stop there ends the run whatever a checkpoint there says.
  std::int32_t run_to = -1;
  bool in_commands = false;  // a checkpoint's commands are running
  MonitorTune tune;
  // The c64's interrupt sources, on the core's bus for every run.
  C64Chips chips{};
};
