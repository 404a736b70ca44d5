// Every transfer on arbitrary file contents, against the simulated memory of
// each machine, checked against a simple oracle: the start, end, size and
// file offset each transfer's table gives, the bytes single-byte reads of the
// file give (fuzz/memory_oracle.h), the tune's addresses in qv.dat, the
// fetched file, the program-counter request, and the cutting of a dirty path.
//
// Input: 15 bytes of header, then the file's contents.
//   0      transfer: core_sendbinfile, ss_sendfile, core_execfile,
//          core_sendsidfile, ss_getfile, core_memfill (modulo 6)
//   1      bits 0-2 machine (modulo 5: c64, gba, dc, gp32, psx without a
//          model), bits 3-4 target selection (modulo 3), bit 5 console
//          output, bits 6-7 the base of the addresses (0, the cartridge at
//          0x08000000, the dc window at 0x0C000000, or 0xFFFE0000, whose
//          ranges wrap past 0xFFFFFFFF)
//   2-5    start: 0, or the base plus the low 18 bits
//   6-9    end: 0; with bit 31 set a wrapped end below the start (start less
//          1 to 65536); otherwise the start plus the low 18 bits
//   10-13  file offset, signed 32-bit
//   14     ss_sendfile's path: bits 0-2 what follows the name (nothing, CR LF,
//          LF, a blank, a tab and more, DEL, a byte above 0x7E, a blank and
//          CR), bit 3 a long file name, bits 4-7 the size of the path buffer
//          (0: 256 bytes; n: the clean path's length + n - 8, so the cut can
//          fall inside the name)
// Memory reached by a range stays within a few hundred KiB, so each run
// stays quick; sizes that wrap are worked out but move nothing.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../frontend/settings.h"
#include "../platform/console.h"
#include "../target/target_access.h"
#include "../transfer/file_transfers.h"
#include "fuzz_support.h"
#include "memory_oracle.h"

namespace {

constexpr std::size_t kHeader = 15;
constexpr std::uint32_t kSpan = 0x3FFFF;
constexpr std::uint32_t kBases[] = {0, 0x08000000, 0x0C000000, 0xFFFE0000};
const char* const kSuffixes[] = {"", "\r\n", "\n", " ", "\tjunk", "\x7f", "\xe9", " \r"};

struct Input {
  unsigned kind;
  std::uint32_t start;
  std::uint32_t end;
  long offset;
  unsigned path_form;
  const std::uint8_t* content;
  std::size_t size;
};

Input decode(const std::uint8_t* data, std::size_t size) {
  Input in{};
  in.kind = data[0] % 6;
  const std::uint32_t base = kBases[data[1] >> 6];
  const std::uint32_t raw_start = fuzz_take(data + 2, 4);
  const std::uint32_t raw_end = fuzz_take(data + 6, 4);
  in.start = raw_start == 0 ? 0 : base + (raw_start & kSpan);
  if (raw_end == 0) {
    in.end = 0;
  } else if ((raw_end & 0x80000000u) != 0) {
    in.end = in.start - std::min<std::uint32_t>(in.start, 1 + (raw_end & 0xFFFF));
  } else {
    in.end = in.start + (raw_end & kSpan);
  }
  in.offset = static_cast<std::int32_t>(fuzz_take(data + 10, 4));
  in.path_form = data[14];
  in.content = data + kHeader;
  in.size = size - kHeader;
  return in;
}

std::uint32_t big_endian16(const std::uint8_t* bytes) { return bytes[0] * 256u + bytes[1]; }
std::uint32_t little_endian16(const std::uint8_t* bytes) { return bytes[0] + 256u * bytes[1]; }

// What a send is expected to do: the size it returns, and the bytes it moves
// to `start` (none when the file is refused or the range is empty).
struct Send {
  bool accepted = false;
  std::uint32_t size = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint64_t position = 0;  // where in the file the bytes come from
};

// The start, end and size of the three transfers whose caller may give them:
// start 0 takes `header_start` (raw binary: 0) and the length; end 0 the
// length from the start.
Send ranged(std::uint32_t start, std::uint32_t end, std::uint32_t header_start,
            std::uint32_t length, std::uint64_t position) {
  Send send{true, 0, start, end, position};
  if (start == 0) {
    send.start = header_start;
    send.end = header_start + length;
    send.size = length;
  } else if (end == 0) {
    send.end = start + length;
    send.size = length;
  } else {
    send.size = end - start;
  }
  return send;
}

// A seek to a negative offset fails and leaves the stream where it was.
std::uint64_t sought(long offset, std::uint64_t left_at) {
  return offset >= 0 ? static_cast<std::uint64_t>(offset) : left_at;
}

Send expected_sendbin(const Input& in) {
  return ranged(in.start, in.end, 0, static_cast<std::uint32_t>(in.size), sought(in.offset, 0));
}

Send expected_loadfile(const Input& in, std::uint32_t start, std::uint32_t end, long offset) {
  if (in.size < 2) return {};
  const long past_header = offset > LONG_MAX - 2 ? LONG_MAX : offset + 2;
  return ranged(start, end, little_endian16(in.content), static_cast<std::uint32_t>(in.size - 2),
                sought(past_header, 2));
}

Send expected_sid(const Input& in) {
  if (in.size < 14) return {};
  const std::uint32_t dataoffset = big_endian16(in.content + 6);
  const std::uint32_t load = big_endian16(in.content + 8);
  if (in.size < dataoffset + (load == 0 ? 2u : 0u)) return {};
  Send send{true, static_cast<std::uint32_t>(in.size) - dataoffset, load, 0, dataoffset};
  send.end = load + send.size;
  if (load == 0) {
    send.start = little_endian16(in.content + dataoffset);
    send.end = send.start + send.size - 2;
    send.position = dataoffset + 2;
  }
  return send;
}

// Runs a send with the marks set around its expected range and checks the
// result and memory.
template <typename Transfer>
void check_send(const Input& in, const Send& send, Transfer transfer) {
  static std::vector<std::uint8_t> bytes;
  const std::uint32_t moved =
      send.accepted && fuzz_target_selected() && send.end > send.start ? send.end - send.start : 0;
  bytes.resize(moved);
  fuzz_file_bytes(in.content, in.size, send.position, moved, bytes.data());
  fuzz_mark_range(send.accepted ? send.start : in.start, moved);
  const std::uint32_t size = transfer();
  FUZZ_CHECK(size == (send.accepted ? send.size : 0));
  fuzz_check_range(send.accepted ? send.start : in.start, moved, bytes.data());
}

// ss_sendfile's path, dirty as the input asks, in a buffer of exactly the
// path size (so that a look past it is seen), and the path it must be cut to.
struct DirtyPath {
  std::vector<char> buffer;
  std::vector<char> cut;
};

DirtyPath dirty_path(const std::string& clean, unsigned form) {
  const std::string text = clean + kSuffixes[form & 7];
  const unsigned n = form >> 4;
  std::size_t size = 256;
  if (n != 0) size = clean.size() + n > 8 ? clean.size() + n - 8 : 1;
  DirtyPath path{std::vector<char>(size, 'x'), {}};
  std::copy_n(text.begin(), std::min(text.size() + 1, size), path.buffer.begin());
  path.cut = path.buffer;
  std::size_t at = size - 1;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(path.buffer[i]);
    if (c == 0 || c < 0x20 || c > 0x7E) {
      at = i;
      break;
    }
  }
  path.cut[at] = '\0';
  return path;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  static std::FILE* sink = std::fopen("/dev/null", "w");
  console_setstream(sink);
  if (size < kHeader) return 0;
  const Input in = decode(data, size);
  fuzz_select_machine(data[1] & 7, (data[1] >> 3) & 3);
  console_silent = (data[1] & 0x20) != 0 ? 0 : 1;

  // The contents go under a short or a long name; the other name must not
  // exist, so that a path cut to it names nothing.
  const std::string short_name = fuzz_scratch_path("in");
  const std::string long_name = fuzz_scratch_path(std::string(180, 'L'));
  const bool long_path = in.kind == 1 && (in.path_form & 8) != 0;
  const std::string& path = long_path ? long_name : short_name;
  std::remove((long_path ? short_name : long_name).c_str());
  if (!fuzz_write_file(path, in.content, in.size)) return 0;
  const std::string out = fuzz_scratch_path("out");
  const std::string siddata = fuzz_scratch_path(TRANSFER_SIDDATANAME);

  try {
    switch (in.kind) {
      case 0:
        check_send(in, expected_sendbin(in),
                   [&] { return core_sendbinfile(path.c_str(), in.start, in.end, in.offset); });
        break;
      case 1: {
        DirtyPath dirty = dirty_path(path, in.path_form);
        const bool opens = std::string(dirty.cut.data()) == path;
        const Send send = opens ? expected_loadfile(in, in.start, in.end, in.offset) : Send{};
        check_send(in, send, [&] {
          return ss_sendfile(dirty.buffer.data(), dirty.buffer.size(), in.start, in.end, in.offset);
        });
        FUZZ_CHECK(dirty.buffer == dirty.cut);
        break;
      }
      case 2: {
        const Send send = expected_loadfile(in, 0, 0, 0);
        target_resetcontrol();
        check_send(in, send, [&] { return core_execfile(path.c_str(), in.start); });
        if (!send.accepted) {
          FUZZ_CHECK(target_lastcontrol.count == 0);
        } else {
          const bool basic = in.start == 0 && send.start == 0x0801;
          FUZZ_CHECK(target_lastcontrol.count == 1);
          FUZZ_CHECK(target_lastcontrol.request ==
                     (basic ? TargetControl::execute : TargetControl::setpc));
          FUZZ_CHECK(target_lastcontrol.address == (in.start != 0 ? in.start : send.start));
        }
        break;
      }
      case 3: {
        // qv.dat lands in the working directory, which is the fuzzer's (its
        // corpus and artifacts): write it in the scratch directory instead.
        std::remove(siddata.c_str());
        char previous[4096];
        if (getcwd(previous, sizeof previous) == nullptr || chdir(fuzz_scratch_dir().c_str()) != 0)
          break;
        const Send send = expected_sid(in);
        check_send(in, send, [&] { return core_sendsidfile(path.c_str()); });
        if (chdir(previous) != 0) __builtin_trap();
        FUZZ_CHECK(exists(siddata) == send.accepted);
        if (send.accepted) {
          const std::string expected{
              static_cast<char>(in.content[11]), static_cast<char>(in.content[10]),
              static_cast<char>(in.content[13]), static_cast<char>(in.content[12])};
          FUZZ_CHECK(fuzz_read_file(siddata) == expected);
        }
        break;
      }
      case 4: {
        // Memory holds the input's bytes from start on, so the fetch has
        // something to show.
        const std::uint32_t count = std::min<std::uint32_t>(
            static_cast<std::uint32_t>(in.size), in.end > in.start ? in.end - in.start : 0);
        fuzz_oracle::write_cells(in.start, count, in.content);
        std::remove(out.c_str());
        const std::uint32_t fetched = ss_getfile(out.c_str(), in.start, in.end);
        FUZZ_CHECK(fetched == in.end - in.start);
        std::string expected{static_cast<char>(in.start & 0xFF),
                             static_cast<char>((in.start >> 8) & 0xFF)};
        if (fuzz_target_selected() && in.end > in.start) {
          std::vector<std::uint8_t> memory(in.end - in.start);
          fuzz_oracle::read_cells(in.start, in.end - in.start, memory.data());
          expected.append(memory.begin(), memory.end());
        }
        FUZZ_CHECK(fuzz_read_file(out) == expected);
        break;
      }
      default: {
        const int value = in.size > 0 ? in.content[0] + 0x100 : 0x1A5;  // low 8 bits count
        const std::uint32_t count = in.start <= in.end ? in.end - in.start + 1 : 0;
        const std::uint32_t moved = fuzz_target_selected() ? count : 0;
        std::vector<std::uint8_t> bytes(moved, static_cast<std::uint8_t>(value & 0xFF));
        fuzz_mark_range(in.start, moved);
        core_memfill(in.start, in.end, value);
        fuzz_check_range(in.start, moved, bytes.data());
        break;
      }
    }
  } catch (const FuzzExit&) {
    // No transfer ends the program; a fatal exit here is a fault.
    __builtin_trap();
  }
  return 0;
}
