/*
 * Turns typed instructions and whole assembler sources into bytes in the target's memory. Typed
 * instructions, given with the command or line by line, go through assemble_at, which checks the
 * address, has the assembler module encode the text with the monitor's own value syntax, and
 * writes only once the length is known to fit. Line-by-line entry keeps its place in
 * state.assemble_next, set by the command and moved or cleared by monitor_assembleline. A source
 * file is assembled in a state of its own and reaches memory and the symbol table only after it
 * succeeded.
 */
#include "asm_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../asm/asm_assemble.h"
#include "../asm/asm_line.h"
#include "../asm/asm_output.h"
#include "../platform/numbers.h"
#include "../symbols/symbol_store.h"
#include "../target/target_access.h"

namespace {
std::string hex(unsigned value, int digits) { return platform_hex(value, digits, HexCase::upper); }
}  // namespace

namespace {
// The operand of `text` when it is written in a mode the 6510 lacks, (ZP),X
// or (ZP,Y); empty otherwise (the assembler judges every other form).
std::string foreign_mode(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return "";
  std::string operand;
  // Blanks are dropped and letters lowered, so the two endings below match however the operand was
  // spaced: "( $FB ) , X" becomes "($fb),x".
  for (char c : text.substr(open))
    if (c != ' ' && c != '\t')
      operand += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "($fb),x" matches the first test and "($fb,y)" the second. The valid "($fb),y" and "($fb,x)"
  // match neither.
  if (operand.ends_with("),x") ||
      (operand.ends_with(",y)") && operand.find("),") == std::string::npos))
    return std::string(text.substr(open));
  return "";
}

// Assembles `text` at `address` and stores its bytes: the instruction's
// length, or -1 after reporting why memory was left as it was.
int assemble_at(MonitorState& state, std::uint32_t address, const std::string& text) {
  // Checked before the cast to 16 bits further down, which would turn 10000 into 0000.
  if (address > 0xFFFF) {
    monitor_error(state, "assemble needs an address of the c64 (0 to FFFF)");
    return -1;
  }
  // Operands are read by monitor_address, so a bare 12 is hexadecimal. It reports a bad value
  // itself.
  const AsmValueReader reader = [&state](std::string_view value, std::uint32_t* out) {
    return monitor_address(state, MonitorWord{std::string(value), false}, out) == MONITOR_OK ? 0
                                                                                             : -1;
  };
  if (const std::string mode = foreign_mode(text); !mode.empty()) {
    monitor_error(state, "%s: '%s' is no address mode of the 6510; (ZP,X) and (ZP),Y are",
                  monitor_shown(text).c_str(), monitor_shown(mode).c_str());
    return -1;
  }
  // No 6510 instruction is longer than three bytes.
  std::uint8_t bytes[3];
  std::string problem;
  const int length =
      asm_assembleinstruction(text, static_cast<std::uint16_t>(address), reader, bytes, &problem);
  if (length < 0) {
    // An empty problem means the message is already out, as when the value reader failed; printing
    // here would report the same error twice.
    if (!problem.empty())
      monitor_error(state, "%s: %s", monitor_shown(text).c_str(), problem.c_str());
    return -1;
  }
  // Comes before the first write, so an instruction that runs past the end of memory leaves no
  // partial bytes.
  if (monitor_fits(state, address, static_cast<std::uint64_t>(length), "the instruction") !=
      MONITOR_OK)
    return -1;
  std::string line = hex(address, 4) + " ";
  for (int i = 0; i < length; ++i) {
    target_writebyte(address + static_cast<std::uint32_t>(i), bytes[i]);
    line += " " + hex(bytes[i], 2);
  }
  monitor_write(state, line + "\n");
  return length;
}

// Puts single spaces between the words; whether a word was quoted is lost.
std::string joined(MonitorWords words) {
  std::string text;
  for (const MonitorWord& word : words) {
    if (!text.empty()) text += ' ';
    text += word.text;
  }
  return text;
}
}  // namespace

// Needs at least one argument. With more, it assembles at once; with the address alone, it only
// sets where the following lines go.
int monitor_cmd_assemble(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  if (args.size() >= 2) {
    // INS : INS ... assembles one after the other.
    std::vector<std::string> instructions;
    // The words are joined again before the split because a ':' may stand alone or inside a word,
    // as in "nop:rts".
    std::string text = joined(args.subspan(1));
    for (std::size_t at = 0;;) {
      // Without a further ':' find gives npos, and min turns that into the end of the text, which
      // marks the last piece.
      const std::size_t cut = std::min(text.find(':', at), text.size());
      std::string piece = text.substr(at, cut - at);
      piece.erase(0, piece.find_first_not_of(' '));
      piece.erase(piece.find_last_not_of(' ') + 1);
      // The whole text is split before anything is assembled, so "nop : : rts" is refused with no
      // byte written.
      if (piece.empty()) return monitor_error(state, "an instruction is missing around ':'");
      instructions.push_back(piece);
      if (cut == text.size()) break;
      at = cut + 1;
    }
    // An instruction that fails takes back the bytes of those before it.
    const std::uint32_t first = address;
    // Saves three bytes for each instruction, the most they can take: two instructions at C000
    // save C000 to C005. The copy ends at FFFF.
    std::vector<std::uint8_t> before;
    for (std::uint32_t at = first; at < first + 3 * instructions.size() && at <= 0xFFFF; ++at)
      before.push_back(target_readbyte(at));
    for (const std::string& instruction : instructions) {
      const int length = assemble_at(state, address, instruction);
      if (length < 0) {
        for (std::size_t i = 0; i < before.size(); ++i)
          target_writebyte(first + static_cast<std::uint32_t>(i), before[i]);
        return MONITOR_ERROR;
      }
      address += static_cast<std::uint32_t>(length);
    }
    return MONITOR_OK;
  }
  if (address > 0xFFFF)
    return monitor_error(state, "assemble needs an address of the c64 (0 to FFFF)");
  state.assemble_next = address;
  return MONITOR_OK;
}

// state.assemble_next must be set, since it is dereferenced without a test. A failed line returns
// before it is changed.
int monitor_assembleline(MonitorState& state, std::string_view line) {
  if (line.find_first_not_of(" \t\v\f\r") == std::string_view::npos) {
    state.assemble_next.reset();
    return MONITOR_OK;
  }
  std::vector<MonitorWord> words;
  std::string problem;
  if (monitor_splitline(line, words, problem) != 0)
    return monitor_error(state, "%s", problem.c_str());
  if (words.empty()) return MONITOR_OK;  // a comment goes on assembling
  const int length = assemble_at(state, *state.assemble_next, joined(words));
  if (length < 0) return MONITOR_ERROR;
  const std::uint32_t next = *state.assemble_next + static_cast<std::uint32_t>(length);
  // A NOP at FFFF gives 10000, so the entry mode ends there instead of going on at 0000.
  if (next > 0xFFFF) {
    state.assemble_next.reset();
  } else {
    state.assemble_next = next;
  }
  return MONITOR_OK;
}

int monitor_cmd_asm(MonitorState& state, MonitorWords args) {
  const AsmStatePtr owned = asm_newstate();
  const AsmState& assembly = *owned;
  const int result = asm_assemblefile(*owned, args[0].text);
  // Diagnostics are printed even when the assembly succeeded. Flushing state.out first keeps
  // earlier output ahead of them when both streams go to one place.
  if (const std::string diags = asm_diagtext(assembly); !diags.empty()) {
    std::fflush(state.out);
    std::fputs(diags.c_str(), state.err);
  }
  // Tested before the general result so that the message names the real cause. Both returns come
  // before the first write to memory.
  if (std::string shrank; asm_shrankpath(assembly, &shrank))
    return monitor_error(state, "cannot read '%s': the file shrank while it was read",
                         monitor_shown(shrank).c_str());
  if (result != 0)
    return monitor_error(state, "'%s' did not assemble; memory is unchanged",
                         monitor_shown(args[0].text).c_str());
  std::uint32_t count = 0;
  // One above the highest address, so the first byte written always lowers it.
  std::uint32_t low = 0x10000;
  std::uint32_t high = 0;
  asm_forwritten(assembly, [&](std::uint16_t address, std::uint8_t byte) {
    target_writebyte(address, byte);
    low = std::min<std::uint32_t>(low, address);
    high = address;
    ++count;
  });
  // Labels of named blocks keep to the assembler's files; the monitor takes
  // the program's own.
  int labels = 0;
  for (const AsmLabel& label : asm_labels(assembly)) {
    if (!label.global) continue;
    symbols_addsym(state.symbols, label.value, 0, label.name.c_str(), "", SYM_LABEL);
    ++labels;
  }
  std::string line = std::to_string(count) + " bytes";
  // With no bytes there is no range to show, and the line reads "0 bytes, 0 labels" for a source
  // without global labels.
  if (count > 0) line += " in " + hex(low, 4) + "-" + hex(high, 4);
  monitor_write(state, line + ", " + std::to_string(labels) + " labels\n");
  return MONITOR_OK;
}
