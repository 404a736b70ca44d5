/*
 * Moves bytes between files and the machine's memory, writes source text and compares a file with
 * memory. Each command checks its names, addresses and files first and stops at the first check
 * that fails, which has by then reported its error. load and bload check their input through
 * monitor_openinput, while verify opens its file itself. Outputs pass monitor_checkoutput; bsave
 * and monitor_writetext then fill a FileReplacement that finish_replacement commits, while save
 * and src hand the path to the transfer and the disassembler.
 */
#include "file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "../platform/charclass.h"
#include "../platform/files.h"
#include "../source/disassembler.h"
#include "../source/source_store.h"
#include "../symbols/address_map.h"
#include "../target/target_access.h"
#include "../transfer/file_transfers.h"
#include "sid_commands.h"

namespace {
// The highest address that two bytes can hold; save and src refuse a range that ends above it.
constexpr std::uint32_t kLoadFileLimit = 0xFFFF;
// The most that bsave reads and writes in one step, and so how much passes between two looks at
// Ctrl-C.
constexpr std::uint32_t kBsaveBlock = 0x10000;

// The reasons transfer_probe gives, as the monitor says them; %s is the name.
const char* probe_problem(int result, bool tune) {
  // Each text is a format with exactly one %s, since the caller passes the name as its only
  // argument. A new text must keep to that. Results without a case of their own, a failed read
  // among them, get the general text.
  switch (result) {
    case TRANSFER_NOHEADER:
      return tune ? "'%s' is too short for a SID header" : "'%s' is too short for a load address";
    case TRANSFER_NOLOADADDRESS:
      return "'%s' ends before the load address of its data";
    case TRANSFER_NODATA:
      return "'%s' ends before its data";
    default:
      return "cannot read '%s'";
  }
}
}  // namespace

int monitor_checkfilename(MonitorState& state, const std::string& path) {
  if (path.empty()) return monitor_error(state, "the file name is empty");
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // A NUL would cut the name the system sees; control bytes are never a
    // user's file name. Bytes from 0x80 on are UTF-8's.
    if (byte < 0x20 || byte == 0x7F)
      return monitor_error(state, "the file name '%s' holds a control byte",
                           monitor_shown(path).c_str());
  }
  return MONITOR_OK;
}

int monitor_checktransfername(MonitorState& state, const std::string& path) {
  if (path.empty()) return monitor_error(state, "the file name is empty");
  // This is stricter than monitor_checkfilename: a UTF-8 name, whose bytes from 0x80 on pass
  // there, is refused here.
  for (char c : path) {
    if (!is_printable(c))
      return monitor_error(state, "the file name '%s' holds a byte outside 20-7E",
                           monitor_shown(path).c_str());
  }
  return MONITOR_OK;
}

int monitor_checkinput(MonitorState& state, const std::string& path, std::uint64_t* length) {
  // The handle closes on return, so only the verdict and the length reach the caller; bload then
  // passes the path on, not an open file.
  FileHandle file;
  return monitor_openinput(state, path, &file, length);
}

int monitor_openinput(MonitorState& state, const std::string& path, FileHandle* opened,
                      std::uint64_t* length) {
  if (monitor_checkfilename(state, path) != MONITOR_OK) return MONITOR_ERROR;
  struct stat info {};
  // The kind of the file is settled before it is opened, because opening a FIFO for reading would
  // wait for a writer. stat follows links, so a link to a regular file passes.
  if (stat(path.c_str(), &info) != 0)
    return monitor_error(state, "cannot open '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    return monitor_error(state, "'%s' is not a regular file", monitor_shown(path).c_str());
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  if (file == nullptr)
    return monitor_error(state, "cannot open '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  *length = static_cast<std::uint64_t>(info.st_size);
  *opened = std::move(file);
  return MONITOR_OK;
}

int monitor_cannotcreate(MonitorState& state, const std::string& path, const std::string& folder,
                         int error) {
  // A folder is named only when it is the obstacle; otherwise the reason belongs to the path
  // itself.
  if (!folder.empty())
    return monitor_error(state, "cannot create '%s': the folder '%s' cannot hold a new file: %s",
                         monitor_shown(path).c_str(), monitor_shown(folder).c_str(),
                         std::strerror(error));
  return monitor_error(state, "cannot create '%s': %s", monitor_shown(path).c_str(),
                       std::strerror(error));
}

int monitor_checkoutput(MonitorState& state, const std::string& path) {
  if (monitor_checkfilename(state, path) != MONITOR_OK) return MONITOR_ERROR;
  struct stat info {};
  // A failed stat is no error here, as the output need not exist yet. What else may stand in the
  // way is left to platform_replace_check.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return monitor_error(state, "'%s' is not a regular file", monitor_shown(path).c_str());
  std::string folder;
  if (platform_replace_check(path.c_str(), &folder) != 0)
    return monitor_cannotcreate(state, path, folder, errno);
  return MONITOR_OK;
}

int monitor_cmd_load(MonitorState& state, MonitorWords args) {
  const std::string& path = args[0].text;
  std::uint32_t address = 0;
  std::uint64_t length = 0;
  if (monitor_checktransfername(state, path) != MONITOR_OK) return MONITOR_ERROR;
  if (args.size() == 2) {
    // ADDR is evaluated before the file is touched, so a bad address is reported even when the
    // file is missing too.
    if (monitor_address(state, args[1], &address) != MONITOR_OK) return MONITOR_ERROR;
    // Without ADDR, `address` stays 0 and goes to ss_sendopen as "the file's own". A typed 0 would
    // mean the same there and silently load elsewhere than asked, so it is refused.
    if (address == 0)
      return monitor_error(state,
                           "load cannot move a file to 0000 (an address of 0 means its own)");
  }
  FileHandle file;
  if (monitor_openinput(state, path, &file, &length) != MONITOR_OK) return MONITOR_ERROR;

  // One open file from the header's check to the last byte sent.
  TransferProbe probe;
  const int probed = transfer_probe(file.get(), &probe);
  if (probed == TRANSFER_PROBED || probed == TRANSFER_UNREADABLE) length = probe.length;
  // This comes before the probe's result is judged, so a tune given with ADDR is refused for the
  // address even if its header is also cut short.
  if (probe.tune && args.size() == 2)
    return monitor_error(state, "'%s' is a SID tune, which loads at its own address",
                         monitor_shown(path).c_str());
  if (probed != TRANSFER_PROBED)
    return monitor_error(state, probe_problem(probed, probe.tune), monitor_shown(path).c_str());
  if (probe.tune && monitor_checktune(state, probe, path) != MONITOR_OK) return MONITOR_ERROR;
  // From here `start` is where the data will really lie: for a file whose load address is 0801
  // that is 0801 without ADDR, and C000 with an ADDR of C000. `address` itself stays 0 in the
  // first case, which ss_sendopen relies on.
  const std::uint32_t start = args.size() == 2 ? address : probe.load;
  if (probe.data > 0 && monitor_fits(state, start, probe.data,
                                     probe.tune ? "the tune" : "the file's data") != MONITOR_OK)
    return MONITOR_ERROR;
  // The transfer has printed why when it gives nothing for a file with data.
  const std::uint32_t sent = probe.tune ? core_sendtune(file.get(), path.c_str(), probe)
                                        : ss_sendopen(file.get(), path.c_str(), address, 0, 0);
  // The bytes before the data: the tune's offset, or the two of a load address. Sending nothing is
  // a failure only when the file is longer than this; at a length of 2, a plain file has nothing
  // to send.
  const std::uint64_t header_end = probe.tune ? probe.tuneoffset : 2;
  if (sent == 0 && probe.length > header_end)
    return monitor_error(state, probe.tune ? "the tune '%s' was not loaded" : "'%s' was not loaded",
                         monitor_shown(path).c_str());
  return probe.tune ? monitor_sidloaded(state, probe) : MONITOR_OK;
}

int monitor_cmd_bload(MonitorState& state, MonitorWords args) {
  const std::string& path = args[0].text;
  std::uint32_t address = 0;
  std::uint64_t length = 0;
  if (monitor_checktransfername(state, path) != MONITOR_OK ||
      monitor_address(state, args[1], &address) != MONITOR_OK ||
      monitor_checkinput(state, path, &length) != MONITOR_OK)
    return MONITOR_ERROR;
  // An empty file has no last byte to place, so it skips the fit check; below, a count of 0 is
  // then a success as well.
  if (length > 0 && monitor_fits(state, address, length, "the file") != MONITOR_OK)
    return MONITOR_ERROR;
  if (core_sendbinfile(path.c_str(), address, 0, 0) == 0 && length > 0)
    return monitor_error(state, "'%s' was not loaded", monitor_shown(path).c_str());
  return MONITOR_OK;
}

int monitor_cmd_save(MonitorState& state, MonitorWords args) {
  const std::string& path = args[0].text;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if (monitor_checktransfername(state, path) != MONITOR_OK ||
      monitor_range(state, args[1], args[2], &first, &last) != MONITOR_OK)
    return MONITOR_ERROR;
  // Besides the format's limit, this keeps last + 1 within 10000 hex. ss_getfile takes the address
  // after the range: for 1000 to 10FF it is given 1100 and must return 100 hex, the count of data
  // bytes without the load address.
  if (last > kLoadFileLimit)
    return monitor_error(state,
                         "save ends at FFFF at most, the reach of a load address; bsave writes "
                         "%s-%s without one",
                         monitor_hexaddress(first).c_str(), monitor_hexaddress(last).c_str());
  if (monitor_checkoutput(state, path) != MONITOR_OK) return MONITOR_ERROR;
  // The transfer has printed why when the file falls short.
  if (ss_getfile(path.c_str(), first, last + 1) != last - first + 1)
    return monitor_error(state, "'%s' was not written in full", monitor_shown(path).c_str());
  return MONITOR_OK;
}

namespace {
// Puts a fresh file whose writes all went well in place of the old one, or
// says why the file was not written (the old one stays).
int finish_replacement(MonitorState& state, const std::string& path, FileReplacement& replacement,
                       bool written, int reason) {
  // The commit runs only after complete writes, and its own errno then replaces the caller's. When
  // a write failed, `reason` must already hold that write's errno, as nothing here reads it again.
  if (written) {
    written = platform_replace_commit(replacement) == 0;
    reason = errno;
  }
  if (!written)
    return monitor_error(state, "cannot write '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(reason));
  return MONITOR_OK;
}
}  // namespace

int monitor_cmd_bsave(MonitorState& state, MonitorWords args) {
  const std::string& path = args[0].text;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if (monitor_checktransfername(state, path) != MONITOR_OK ||
      monitor_range(state, args[1], args[2], &first, &last) != MONITOR_OK ||
      monitor_checkoutput(state, path) != MONITOR_OK)
    return MONITOR_ERROR;
  FileReplacement replacement;
  replacement.durable = true;
  std::FILE* file = platform_replace_open(replacement, path.c_str());
  // When `folder` is set, the reason was kept in folder_error; errno counts only when it is empty.
  if (file == nullptr)
    return monitor_cannotcreate(state, path, replacement.folder,
                                replacement.folder.empty() ? errno : replacement.folder_error);
  bool written = true;
  int reason = 0;
  std::vector<std::uint8_t> block(kBsaveBlock);
  // `at` is 64 bits wide so that a range ending at FFFFFFFF can finish: the step past the end
  // gives a larger number, where 32 bits would wrap to a low address and loop on.
  for (std::uint64_t at = first; written && at <= last; at += kBsaveBlock) {
    // The last block may be short. For 1000 to 120FF the first pass takes 10000 hex bytes from
    // 1000, the second 1100 from 11000.
    const std::uint64_t count = std::min<std::uint64_t>(kBsaveBlock, last - at + 1);
    const auto from = static_cast<std::uint32_t>(at);
    // The end address is inclusive, hence the - 1. The buffer keeps its full size, and only
    // `count` bytes of it are written.
    _target_readblock(block, from, static_cast<std::uint32_t>(at + count - 1));
    written = platform_fwrite(block.data(), 1, count, file) == count;
    // Kept at once, before a later call can change errno; it is used only when the write fell
    // short, which also ends the loop.
    reason = errno;
    // Ctrl-C abandons the save between blocks; the old file stays.
    if (written && monitor_interrupted())
      return monitor_error(state, "bsave '%s' interrupted; the file is left as it was",
                           monitor_shown(path).c_str());
  }
  return finish_replacement(state, path, replacement, written, reason);
}

int monitor_cmd_src(MonitorState& state, MonitorWords args) {
  const std::string& path = args[0].text;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  // src has no call of monitor_checktransfername: its name is checked inside monitor_checkoutput,
  // so UTF-8 names are accepted.
  if (monitor_range(state, args[1], args[2], &first, &last) != MONITOR_OK) return MONITOR_ERROR;
  if (last > kLoadFileLimit)
    return monitor_error(state, "src ends at FFFF at most, the reach of a source line's address");
  if (monitor_checkoutput(state, path) != MONITOR_OK) return MONITOR_ERROR;
  // The source store must exist before the disassembler fills it; an earlier command may have set
  // it up already.
  if (mySourceLines == nullptr) SrcFileInit();
  SymbolAddressMap names;
  // One map serves both the count and the writing, so both see the same names. Each return after
  // this point must release it first.
  addrmap_build(&names, state.symbols);
  // A range that needs more lines than the store holds is refused before
  // anything is written.
  const std::uint64_t lines = disasm_sourcelines(first, last, &names);
  if (lines > static_cast<std::uint64_t>(SOURCE_LINES)) {
    addrmap_release(&names);
    return monitor_error(state, "src %s-%s needs %llu source lines, more than the store's %ld",
                         monitor_hexaddress(first).c_str(), monitor_hexaddress(last).c_str(),
                         static_cast<unsigned long long>(lines), static_cast<long>(SOURCE_LINES));
  }
  // Cleared so that an old error is not taken for this one's. If the writing fails without setting
  // errno, EIO stands in, since a reason of 0 would read as success.
  errno = 0;
  const int written = disasm_writesource(path.c_str(), first, last, &names);
  // Read before addrmap_release, which could change errno.
  const int reason = errno != 0 ? errno : EIO;
  addrmap_release(&names);
  if (written != 0)
    return monitor_error(state, "cannot write '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(reason));
  return MONITOR_OK;
}

int monitor_writetext(MonitorState& state, const std::string& path, std::string_view text) {
  if (monitor_checkfilename(state, path) != MONITOR_OK ||
      monitor_checkoutput(state, path) != MONITOR_OK)
    return MONITOR_ERROR;
  FileReplacement replacement;
  std::FILE* file = platform_replace_open(replacement, path.c_str());
  if (file == nullptr)
    return monitor_cannotcreate(state, path, replacement.folder,
                                replacement.folder.empty() ? errno : replacement.folder_error);
  // The text goes out in one write, and a short count is a failure. An empty text asks for 0
  // bytes, so a count of 0 is then complete.
  bool written = platform_fwrite(text.data(), 1, text.size(), file) == text.size();
  int reason = errno;
  return finish_replacement(state, path, replacement, written, reason);
}

int monitor_cmd_verify(MonitorState& state, MonitorWords args) {
  // Taken before `args` is narrowed below, because afterwards args[0] may be the device word. The
  // reference stays good, as narrowing moves only the view and not the words.
  const std::string& path = args[0].text;
  // The peers' device number, 0 or 8, may follow FILE; it is dropped.
  if (args.size() >= 2 && !args[1].quoted && (args[1].text == "0" || args[1].text == "8"))
    args = args.size() == 3 ? MonitorWords(args).subspan(1) : args.first(1);
  else if (args.size() == 3)
    return monitor_error(state, "'%s' is not a device number (0 or 8)",
                         monitor_shown(args[1].text).c_str());
  std::uint32_t address = 0;
  // Judged after the device is gone, so two remaining words mean that an ADDR was given.
  const bool at = args.size() == 2;
  if (monitor_checkfilename(state, path) != MONITOR_OK ||
      (at && monitor_address(state, args[1], &address) != MONITOR_OK))
    return MONITOR_ERROR;
  struct stat info {};
  // As in monitor_openinput, this keeps a FIFO from blocking the open. A missing file passes and
  // is reported by the open that follows.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return monitor_error(state, "'%s' is not a regular file", monitor_shown(path).c_str());
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  if (file == nullptr)
    return monitor_error(state, "cannot open '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  std::string data;
  char block[0x4000];
  for (std::size_t got; (got = platform_fread(block, 1, sizeof block, file.get())) > 0;)
    data.append(block, got);
  // A read of 0 bytes ends the loop both at the end of the file and on an error; only this tells
  // them apart.
  if (platform_ferror(file.get()))
    return monitor_error(state, "cannot read '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  constexpr std::size_t skip = 2;  // the load address
  if (data.size() < skip)
    return monitor_error(state, "'%s' is shorter than a load address", monitor_shown(path).c_str());
  // The low byte comes first: 01 08 gives 0801. The casts keep bytes from 80 on from turning
  // negative where char is signed.
  if (!at) address = static_cast<unsigned char>(data[0]) | static_cast<unsigned char>(data[1]) << 8;
  const std::uint64_t length = data.size() - skip;
  // Answered here because the summary's last address, address + length - 1, has no meaning without
  // data.
  if (length == 0) {
    monitor_write(state, "verify: '" + monitor_shown(path) + "' holds no data\n");
    return MONITOR_OK;
  }
  // The whole range must fit before the first byte is read, so no partial comparison is printed.
  if (monitor_fits(state, address, length, "the file") != MONITOR_OK) return MONITOR_ERROR;
  // The differences are gathered and written in one piece with the summary after them.
  std::string out;
  std::uint64_t differ = 0;
  for (std::uint64_t i = 0; i < length; ++i) {
    const auto where = static_cast<std::uint32_t>(address + i);
    const auto have = target_readbyte(where);
    const auto want = static_cast<unsigned char>(data[skip + i]);
    if (have == want) continue;
    ++differ;
    char line[48];
    std::snprintf(line, sizeof line, "  %02X  file %02X\n", unsigned{have}, unsigned{want});
    out += monitor_hexaddress(where) + line;
  }
  // With a file of 01 08 A9 00 and memory holding A9 05 from 0801, one line shows 05 against the
  // file's 00 at 0802, and the summary counts 1 of 2 bytes at 0801-0802.
  out += "verify: " + std::to_string(differ) + " of " + std::to_string(length) + " bytes at " +
         monitor_hexaddress(address) + "-" + monitor_hexaddress(address + length - 1) +
         " differ from '" + monitor_shown(path) + "'\n";
  monitor_write(state, out);
  // Differences are a result, not an error, so the command succeeds however many there are.
  return MONITOR_OK;
}
