#include "memory_commands.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../isa/instruction_tables.h"
#include "../platform/charclass.h"
#include "../source/disassembler.h"
#include "../symbols/address_map.h"
#include "../target/target_access.h"
#include "../transfer/file_transfers.h"
#include "source_commands.h"

namespace {
constexpr std::uint32_t kMemRowBytes = 16;
constexpr std::uint32_t kMemDefaultLength = 0x80;
constexpr std::uint32_t kDisDefaultLength = 0x40;
// Output that grows with the range goes out in pieces: a piece is written once
// it reaches this size, so it stays below 64 KiB with the line that ends it.
constexpr std::size_t kPieceSize = 0x8000;
// The instructions of dis in one piece, and the bytes of each line at most
// (the label line of a name in front of some counts apart).
constexpr std::uint32_t kDisPieceInstructions = 256;
constexpr std::size_t kDisLineBytes = 48;
// The rows of mem in one piece: 512 rows of at most 76 bytes.
constexpr std::uint32_t kMemPieceRows = 512;
// The bytes fill sets between two looks at Ctrl-C.
constexpr std::uint32_t kFillPieceBytes = 0x10000;

// Writes `out` when it has grown to a piece (or, with `last`, whatever it
// holds) and empties it. False once standard output has failed, so that a
// command stops instead of producing what nobody can receive.
bool write_piece(MonitorState& state, std::string& out, bool last = false) {
  if (!last && out.size() < kPieceSize) return true;
  monitor_write(state, out);
  out.clear();
  return std::ferror(state.out) == 0;
}

// Whether a Ctrl-C stops the command before `at`: then what `out` holds is
// written with the stop's report after it.
bool interrupted_at(MonitorState& state, std::string& out, std::uint64_t at) {
  if (!monitor_interrupted()) return false;
  out += "stopped: interrupt at $" + monitor_hexaddress(at) + "\n";
  write_piece(state, out, true);
  return true;
}

// [START [END]] of mem and dis: START defaults to `next`, END to START +
// length - 1, cut at the largest address. `next` becomes the address after
// END (0 after the largest).
int start_and_end(MonitorState& state, MonitorWords args, std::uint32_t length,
                  std::optional<std::uint32_t>& next, std::uint32_t start, std::uint32_t* first,
                  std::uint32_t* last) {
  const std::uint32_t largest = core_getlargestaddr();
  if (args.size() == 2) {
    if (monitor_range(state, args[0], args[1], first, last) != MONITOR_OK) return MONITOR_ERROR;
  } else {
    if (args.empty()) {
      // A machine switched since may have fewer addresses.
      *first = next.value_or(start) <= largest ? next.value_or(start) : 0;
    } else if (monitor_address(state, args[0], first) != MONITOR_OK) {
      return MONITOR_ERROR;
    }
    *last = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{*first} + length - 1, largest));
  }
  next = *last == largest ? 0 : *last + 1;
  return MONITOR_OK;
}

// The length of START .. END, which monitor_range keeps below 2^32.
std::uint32_t length_of(std::uint32_t first, std::uint32_t last) { return last - first + 1; }

// START END DEST of copy and compare: the range, and a destination that
// holds as many bytes.
int range_and_destination(MonitorState& state, MonitorWords args, std::uint32_t* first,
                          std::uint32_t* length, std::uint32_t* dest) {
  std::uint32_t last = 0;
  if (monitor_range(state, args[0], args[1], first, &last) != MONITOR_OK ||
      monitor_address(state, args[2], dest) != MONITOR_OK)
    return MONITOR_ERROR;
  *length = length_of(*first, last);
  return monitor_fits(state, *dest, *length, "the destination");
}
}  // namespace

namespace {
constexpr int kAnyByte = -1;  // a hunt's xx

// A data list: byte values and quoted texts (their bytes as written), and
// with `wildcards` the word xx, which matches any byte.
int data_list(MonitorState& state, MonitorWords words, bool wildcards, std::vector<int>* data) {
  data->clear();
  for (const MonitorWord& word : words) {
    if (word.quoted) {
      if (word.text.empty()) return monitor_error(state, "an empty text \"\" holds no bytes");
      for (char c : word.text) data->push_back(static_cast<unsigned char>(c));
      continue;
    }
    if (wildcards && names_equal(word.text, "xx")) {
      data->push_back(kAnyByte);
      continue;
    }
    std::uint8_t value = 0;
    if (monitor_byte(state, word, &value) != MONITOR_OK) return MONITOR_ERROR;
    data->push_back(value);
  }
  return MONITOR_OK;
}
}  // namespace

int monitor_cmd_fill(MonitorState& state, MonitorWords args) {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::vector<int> data;
  if (monitor_range(state, args[0], args[1], &first, &last) != MONITOR_OK ||
      data_list(state, args.subspan(2), false, &data) != MONITOR_OK)
    return MONITOR_ERROR;
  std::string none;
  for (std::uint64_t at = first; at <= last; at += kFillPieceBytes) {
    if (interrupted_at(state, none, at)) return MONITOR_OK;
    const auto end =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(last, at + kFillPieceBytes - 1));
    if (data.size() == 1) {
      core_memfill(static_cast<std::uint32_t>(at), end, static_cast<std::uint8_t>(data[0]));
      continue;
    }
    for (std::uint64_t to = at; to <= end; ++to)
      target_writebyte(static_cast<std::uint32_t>(to),
                       static_cast<std::uint8_t>(data[(to - first) % data.size()]));
  }
  return MONITOR_OK;
}

int monitor_cmd_write(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;
  if (monitor_address(state, args[0], &address) != MONITOR_OK ||
      monitor_bytes(state, args.subspan(1), &bytes) != MONITOR_OK ||
      monitor_fits(state, address, bytes.size(), "the data") != MONITOR_OK)
    return MONITOR_ERROR;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    target_writebyte(address + static_cast<std::uint32_t>(i), bytes[i]);
  return MONITOR_OK;
}

int monitor_cmd_copy(MonitorState& state, MonitorWords args) {
  std::uint32_t first = 0;
  std::uint32_t length = 0;
  std::uint32_t dest = 0;
  if (range_and_destination(state, args, &first, &length, &dest) != MONITOR_OK)
    return MONITOR_ERROR;
  // A destination above the source would overwrite bytes not yet copied if
  // the copy ran upwards; it runs downwards then.
  const bool downwards = dest > first;
  std::string none;
  for (std::uint32_t n = 0; n < length; ++n) {
    const std::uint32_t i = downwards ? length - 1 - n : n;
    if (interrupted_at(state, none, first + i)) return MONITOR_OK;
    target_writebyte(dest + i, target_readbyte(first + i));
  }
  return MONITOR_OK;
}

int monitor_cmd_compare(MonitorState& state, MonitorWords args) {
  std::uint32_t first = 0;
  std::uint32_t length = 0;
  std::uint32_t dest = 0;
  if (range_and_destination(state, args, &first, &length, &dest) != MONITOR_OK)
    return MONITOR_ERROR;
  std::string out;
  char bytes[16];
  for (std::uint32_t i = 0; i < length; ++i) {
    if (interrupted_at(state, out, first + i)) return MONITOR_OK;
    const std::uint8_t a = target_readbyte(first + i);
    const std::uint8_t b = target_readbyte(dest + i);
    if (a == b) continue;
    out += monitor_hexaddress(first + i);
    std::snprintf(bytes, sizeof bytes, "  %02X  ", a);
    out += bytes;
    out += monitor_hexaddress(dest + i);
    std::snprintf(bytes, sizeof bytes, "  %02X\n", b);
    out += bytes;
    if (!write_piece(state, out)) return MONITOR_OK;
  }
  write_piece(state, out, true);
  return MONITOR_OK;
}

int monitor_cmd_hunt(MonitorState& state, MonitorWords args) {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::vector<int> wanted;
  if (monitor_range(state, args[0], args[1], &first, &last) != MONITOR_OK ||
      data_list(state, args.subspan(2), true, &wanted) != MONITOR_OK)
    return MONITOR_ERROR;
  std::string out;
  for (std::uint64_t at = first; at + wanted.size() - 1 <= last; ++at) {
    if (interrupted_at(state, out, at)) return MONITOR_OK;
    std::size_t i = 0;
    while (i < wanted.size() && (wanted[i] == kAnyByte ||
                                 target_readbyte(static_cast<std::uint32_t>(at + i)) == wanted[i]))
      ++i;
    if (i == wanted.size()) {
      out += monitor_hexaddress(static_cast<std::uint32_t>(at)) + "\n";
      if (!write_piece(state, out)) return MONITOR_OK;
    }
  }
  write_piece(state, out, true);
  return MONITOR_OK;
}

void monitor_hexdump(std::uint32_t first, std::uint32_t last, std::string* out) {
  std::uint64_t row = first;
  while (row <= last) {
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(kMemRowBytes, last - row + 1));
    std::string hex;
    std::string text;
    for (std::uint32_t i = 0; i < kMemRowBytes; ++i) {
      if (i > 0) hex += ' ';
      if (i >= count) {
        hex += "  ";
        continue;
      }
      const std::uint8_t byte = target_readbyte(static_cast<std::uint32_t>(row + i));
      hex += HexNumbers[byte >> 4];
      hex += HexNumbers[byte & 0xF];
      text += is_printable(static_cast<char>(byte)) ? static_cast<char>(byte) : '.';
    }
    *out += monitor_hexaddress(static_cast<std::uint32_t>(row));
    *out += "  ";
    *out += hex;
    *out += "  ";
    *out += text;
    *out += '\n';
    row += kMemRowBytes;
  }
}

int monitor_cmd_mem(MonitorState& state, MonitorWords args) {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if (start_and_end(state, args, kMemDefaultLength, state.mem_next, 0, &first, &last) != MONITOR_OK)
    return MONITOR_ERROR;
  std::string out;
  for (std::uint64_t row = first; row <= last; row += kMemPieceRows * kMemRowBytes) {
    // An empty line goes on where Ctrl-C stopped the dump.
    if (interrupted_at(state, out, row)) {
      state.mem_next = static_cast<std::uint32_t>(row);
      return MONITOR_OK;
    }
    const std::uint64_t end = std::min<std::uint64_t>(last, row + kMemPieceRows * kMemRowBytes - 1);
    monitor_hexdump(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(end), &out);
    if (!write_piece(state, out, true)) break;
  }
  return MONITOR_OK;
}

int monitor_cmd_dis(MonitorState& state, MonitorWords args) {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if (start_and_end(state, args, kDisDefaultLength, state.dis_next, state.cpu->pc, &first, &last) !=
      MONITOR_OK)
    return MONITOR_ERROR;
  // One walk of the store names the whole listing; the map lives for this
  // command only, since the records may change before the next one.
  SymbolAddressMap names;
  addrmap_build(&names, state.symbols);
  std::string out;
  // A piece at a time: the listing of pc .. the start of the piece's last
  // instruction, as many instructions as keep it below kPieceSize with the
  // label lines of their names.
  std::uint64_t pc = first;
  while (pc <= last && !interrupted_at(state, out, pc)) {
    std::uint64_t next = pc;
    std::uint32_t piece_last = static_cast<std::uint32_t>(pc);
    std::size_t size = 0;
    // With source lines, a piece is one instruction, its line beside it.
    const std::uint32_t most = state.sources.form == SourceForm::none ? kDisPieceInstructions : 1;
    for (std::uint32_t n = 0; n < most && next <= last && size < kPieceSize; ++n) {
      DisasmInsn insn;
      disasm_decode(static_cast<std::uint32_t>(next), &insn);
      piece_last = static_cast<std::uint32_t>(next);
      next += insn.length;
      size += kDisLineBytes;
      // The label line of the instruction's name, and a name in its operand
      // (counted for every operand, which can only make the piece smaller).
      for (const std::uint32_t named : {insn.address, insn.operand}) {
        const Symbol* sym = addrmap_symbol(&names, named);
        if (sym != nullptr && sym->name != nullptr) size += std::strlen(sym->name) + 2;
      }
    }
    disasm_listing(static_cast<std::uint32_t>(pc), piece_last, &names, &out);
    if (most == 1) monitor_besidesource(state, static_cast<std::uint32_t>(pc), &out);
    pc = next;
    if (!write_piece(state, out, true)) break;
  }
  addrmap_release(&names);
  // The last instruction may reach past END; the next dis begins after it.
  state.dis_next = pc > core_getlargestaddr() ? 0 : static_cast<std::uint32_t>(pc);
  return MONITOR_OK;
}
