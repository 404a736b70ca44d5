#include "file_transfers.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "../frontend/settings.h"
#include "../platform/clock.h"
#include "../platform/console.h"
#include "../platform/failures.h"
#include "../platform/files.h"
#include "../platform/textcopy.h"
#include "../target/load_address.h"
#include "../target/target_access.h"

namespace {

constexpr const char* STATISTICS_FORMAT = " (%ld bytes/sec, %ld baud, %ld%% of %ld baud)\n\r";
constexpr const char* TOOSHORT_FORMAT = "Input file '%s' too short for its header\n";
constexpr const char* WRITEFAILED_FORMAT = "Failed to write output file '%s'\n";
constexpr const char* READFAILED_FORMAT = "Failed to read input file '%s'\n";

// What each kind of transfer says: the message when its file cannot be
// opened (standard error), the warning for an end above 0xFFFF and the
// announcement (console). The announcement shows the path, then start, end
// and size; a tune's shows its init and play addresses in front of them.
struct TransferKind {
  const char* open_failure;
  const char* end_warning;
  const char* announcement;
  bool tune;
};

// clang-format off
constexpr TransferKind kBinaryTransfer = {"Failed to open input bin file '%s'\n\r",  "warning:%s end >0xffff\n\r", "sending binary %s (%04lx-%04lx:%04lx) ...",           false};
constexpr TransferKind kExecTransfer   = {"Failed to open input exec file '%s'\n\r", "warning:%s end >0xffff\n",   "sending %s (%04lx-%04lx:%04lx) ...",                  false};
constexpr TransferKind kRunTransfer    = {"Failed to open input file '%s'\n",        "warning:%s end >0xffff\n",   "sending %s (%04lx-%04lx:%04lx) ...",                  false};
constexpr TransferKind kTuneTransfer   = {"Failed to open input file '%s'\n",        "warning:%s end >0xffff\n",   "sending %s (%04lx:%04lx:%04lx-%04lx:%04lx) ...",       true};
constexpr TransferKind kGetTransfer    = {"Failed to open output file '%s'\n",       "warning:%s end >0xffff\n",   "getting %s (%04lx-%04lx:%04lx) ...",                  false};
// clang-format on

// The PSID fields the transfer reads end at offset 13.
constexpr long SID_FIELDSEND = 14;

struct TransferRange {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t size;
  long offset;
};

// A file longer than 4 GiB is counted modulo 2^32, as the 32-bit sizes are.
std::uint32_t length_of(std::FILE* file) {
  const long length = platform_filelength(file);
  return length < 0 ? 0 : static_cast<std::uint32_t>(static_cast<unsigned long>(length));
}

// Offsets past the two header bytes; a caller's offset near the top of the
// range stays at the top instead of overflowing.
long past_header(long offset) { return offset > LONG_MAX - 2 ? LONG_MAX : offset + 2; }

// Figures that would not fit the printed signed 32-bit number are shown at
// its largest value; they are never negative.
long printable(double value) {
  if (value >= 2147483647.0) return 2147483647L;
  return static_cast<long>(static_cast<std::int32_t>(value));
}

void print_statistics(const TransferLine& line, std::uint32_t size, PlatformTime t0,
                      PlatformTime t1) {
  std::uint32_t elapsed =
      (t1.seconds * 1000u + t1.milliseconds) - (t0.seconds * 1000u + t0.milliseconds);
  if (elapsed == 0) elapsed = 1;  // a transfer within the clock's resolution
  const double bytes_per_second = size * 1000.0 / elapsed;
  const std::uint32_t bits = size * 9u;
  const double baud = bits * 1000.0 / elapsed;
  // Without a nominal speed there is nothing to compare against.
  const double percentage = line.speed == 0 ? 0.0 : baud * 100.0 / line.speed;
  console_printf(STATISTICS_FORMAT, printable(bytes_per_second), printable(baud),
                 printable(percentage), static_cast<long>(line.speed));
}

// The console lines in front of the bytes: the end warning, which silence
// does not suppress, and the announcement.
void announce(const TransferLine& line, const TransferKind& kind, const char* path,
              const TransferRange& range, std::uint32_t init = 0, std::uint32_t play = 0) {
  if (range.end > 0xFFFF) console_printf(kind.end_warning, path);
  if (line.silent) return;
  const auto start = static_cast<unsigned long>(range.start);
  const auto end = static_cast<unsigned long>(range.end);
  const auto size = static_cast<unsigned long>(range.size);
  if (kind.tune) {
    console_printf(kind.announcement, path, static_cast<unsigned long>(init),
                   static_cast<unsigned long>(play), start, end, size);
  } else {
    console_printf(kind.announcement, path, start, end, size);
  }
}

// The statistics time the bytes' journey alone, not the opening or the
// announcement. False, with the read failure printed after the statistics,
// when the file could not be read.
bool send_timed(const TransferLine& line, std::FILE* file, const char* path,
                const TransferRange& range) {
  const PlatformTime t0 = platform_timeofday();
  const bool read = target_sendfchunk(file, range.start, range.end, range.offset);
  const PlatformTime t1 = platform_timeofday();
  if (!line.silent) print_statistics(line, range.size, t0, t1);
  if (!read) std::fprintf(stderr, READFAILED_FORMAT, path);
  return read;
}

// The message for a header that could not be read: a read failure, or a
// file too short for it.
void header_unread(std::FILE* file, const char* path) {
  std::fprintf(stderr, platform_ferror(file) ? READFAILED_FORMAT : TOOSHORT_FORMAT, path);
}

void cut_path(char* path, std::size_t pathsize) {
  for (std::size_t i = 0; i < pathsize; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c == 0) return;
    if (c < 0x20 || c > 0x7E) {
      path[i] = '\0';
      return;
    }
  }
  path[pathsize - 1] = '\0';
}

// Writes init and play address into a replacement of TRANSFER_SIDDATANAME,
// flushed, so that a full disk shows before the tune is sent; the replacement
// is committed once the tune is in memory, and abandoned (the old file kept)
// when it cannot be sent. False, with the message printed, when the file
// could not be created or written.
bool prepare_siddata(FileReplacement& replacement, std::uint32_t init, std::uint32_t play) {
  std::FILE* out = platform_replace_open(replacement, TRANSFER_SIDDATANAME);
  if (out == nullptr) {
    platform_failure(replacement.folder.empty() ? errno : replacement.folder_error,
                     "Failed to open output file '%s'\n", TRANSFER_SIDDATANAME);
    return false;
  }
  const std::array<unsigned char, 4> bytes{
      static_cast<unsigned char>(init & 0xFF), static_cast<unsigned char>((init >> 8) & 0xFF),
      static_cast<unsigned char>(play & 0xFF), static_cast<unsigned char>((play >> 8) & 0xFF)};
  if (platform_fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      platform_fflush(out) != 0) {
    std::fprintf(stderr, WRITEFAILED_FORMAT, TRANSFER_SIDDATANAME);
    return false;
  }
  return true;
}

std::uint32_t big_endian16(const unsigned char* bytes) { return bytes[0] * 256u + bytes[1]; }

// Opens the file to read from; an empty handle, with the kind's open
// failure printed, when it cannot.
FileHandle open_input(const TransferKind& kind, const char* path) {
  errno = 0;
  FileHandle file(platform_fopen_read(path, "rb"));
  if (!file) platform_failure(errno, kind.open_failure, path);
  return file;
}

// Opens a load-address file and reads its header address; an empty handle,
// with the kind's open failure or the too-short message printed, when it
// cannot.
FileHandle open_loadfile(const TransferKind& kind, const char* path, std::uint32_t& header) {
  FileHandle file = open_input(kind, path);
  if (file && !target_readloadaddress(file.get(), 0, header)) {
    header_unread(file.get(), path);
    file.reset();
  }
  return file;
}

std::uint64_t length_u64(std::FILE* file) {
  const long length = platform_filelength(file);
  return length < 0 ? 0 : static_cast<std::uint64_t>(length);
}

// The PSID fields of `file`, whatever its first four bytes say.
int probe_tune(std::FILE* file, TransferProbe* probe) {
  const bool tune = probe->tune;
  *probe = TransferProbe{};
  probe->tune = tune;
  probe->length = length_u64(file);
  if (probe->length < static_cast<std::uint64_t>(SID_FIELDSEND)) return TRANSFER_NOHEADER;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(probe->length, probe->header.size()));
  if (std::fseek(file, 0, SEEK_SET) != 0 ||
      platform_fread(probe->header.data(), 1, wanted, file) != wanted)
    return platform_ferror(file) ? TRANSFER_UNREADABLE : TRANSFER_NOHEADER;
  probe->sid = transfer_sidheader(probe->header);
  probe->tuneoffset = probe->sid.dataoffset;
  probe->headerload = probe->sid.load;
  probe->init = probe->sid.init;
  probe->play = probe->sid.play;
  probe->load = probe->headerload;
  probe->dataoffset = probe->tuneoffset;
  // The data, and where the header leaves it there the load address in front
  // of it, must lie inside the file: a size worked out from a shorter file
  // would come out negative and wrap.
  if (probe->headerload == 0) {
    if (probe->length < std::uint64_t{probe->tuneoffset} + 2) return TRANSFER_NOLOADADDRESS;
    if (!target_readloadaddress(file, static_cast<long>(probe->tuneoffset), probe->load))
      return platform_ferror(file) ? TRANSFER_UNREADABLE : TRANSFER_NOLOADADDRESS;
    probe->dataoffset = probe->tuneoffset + 2;
  } else if (probe->length < probe->tuneoffset) {
    return TRANSFER_NODATA;
  }
  probe->data = probe->length - probe->dataoffset;
  return TRANSFER_PROBED;
}

}  // namespace

TransferLine transfer_line() { return TransferLine{port_speed, console_silent != 0}; }

SidHeader transfer_sidheader(std::span<const std::uint8_t, TRANSFER_SIDHEADERSIZE> bytes) {
  // The field rows: offset and size; texts are copied as they stand.
  SidHeader h;
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::uint16_t>(big_endian16(bytes.data() + at));
  };
  std::memcpy(h.magic, bytes.data(), sizeof h.magic);
  h.version = u16(0x04);
  h.dataoffset = u16(0x06);
  h.load = u16(0x08);
  h.init = u16(0x0A);
  h.play = u16(0x0C);
  h.songs = u16(0x0E);
  h.startsong = u16(0x10);
  h.speed = std::uint32_t{u16(0x12)} << 16 | u16(0x14);
  std::memcpy(h.name, bytes.data() + 0x16, TRANSFER_SIDTEXTSIZE);
  std::memcpy(h.author, bytes.data() + 0x36, TRANSFER_SIDTEXTSIZE);
  std::memcpy(h.released, bytes.data() + 0x56, TRANSFER_SIDTEXTSIZE);
  if (h.dataoffset >= TRANSFER_SIDHEADERSIZE) {
    h.flags = u16(0x76);
    h.startpage = bytes[0x78];
    h.pagelength = bytes[0x79];
    h.second_sid = bytes[0x7A];
    h.third_sid = bytes[0x7B];
  }
  return h;
}

const char* transfer_checksidheader(const SidHeader& h, std::span<char> text) {
  char line[96];
  const std::uint16_t offset = h.version == 1 ? 0x76 : 0x7C;
  if (h.version < 1 || h.version > 4) {
    std::snprintf(line, sizeof line, "the version is %u (1 to 4)", unsigned{h.version});
  } else if (h.dataoffset != offset) {
    std::snprintf(line, sizeof line, "the data offset is $%04X (version %u has $%04X)",
                  unsigned{h.dataoffset}, unsigned{h.version}, unsigned{offset});
  } else if (h.songs < 1 || h.songs > 256) {
    std::snprintf(line, sizeof line, "the song count is %u (1 to 256)", unsigned{h.songs});
  } else if (h.startsong < 1 || h.startsong > h.songs) {
    std::snprintf(line, sizeof line, "the start song is %u, beyond the %u songs",
                  unsigned{h.startsong}, unsigned{h.songs});
  } else {
    return nullptr;
  }
  if (text.empty()) return "";
  text_copy(text.data(), text.size(), line);
  return text.data();
}

std::uint32_t core_sendbinfile(const char* path, std::uint32_t start, std::uint32_t end,
                               long offset) {
  return core_sendbinfile(path, start, end, offset, transfer_line());
}

std::uint32_t core_sendbinfile(const char* path, std::uint32_t start, std::uint32_t end,
                               long offset, const TransferLine& line) {
  FileHandle file = open_input(kBinaryTransfer, path);
  if (!file) return 0;
  const std::uint32_t length = length_of(file.get());
  TransferRange range{start, end, 0, offset};
  if (start == 0) {
    range.end = length;
    range.size = length;
  } else if (end == 0) {
    range.end = start + length;
    range.size = length;
  } else {
    range.size = end - start;
  }
  announce(line, kBinaryTransfer, path, range);
  if (!send_timed(line, file.get(), path, range)) return 0;
  file.reset();
  return range.size;
}

std::uint32_t ss_sendfile(char* path, std::size_t pathsize, std::uint32_t start, std::uint32_t end,
                          long offset) {
  return ss_sendfile(path, pathsize, start, end, offset, transfer_line());
}

std::uint32_t ss_sendfile(char* path, std::size_t pathsize, std::uint32_t start, std::uint32_t end,
                          long offset, const TransferLine& line) {
  if (pathsize == 0) {
    std::fprintf(stderr, kExecTransfer.open_failure, "");
    return 0;
  }
  cut_path(path, pathsize);
  FileHandle file = open_input(kExecTransfer, path);
  if (!file) return 0;
  return ss_sendopen(file.get(), path, start, end, offset, line);
}

std::uint32_t ss_sendopen(std::FILE* file, const char* path, std::uint32_t start, std::uint32_t end,
                          long offset) {
  return ss_sendopen(file, path, start, end, offset, transfer_line());
}

std::uint32_t ss_sendopen(std::FILE* file, const char* path, std::uint32_t start, std::uint32_t end,
                          long offset, const TransferLine& line) {
  std::uint32_t header = 0;
  if (!target_readloadaddress(file, 0, header)) {
    header_unread(file, path);
    return 0;
  }
  const std::uint32_t data = length_of(file) - 2;
  TransferRange range{start, end, data, past_header(offset)};
  if (start == 0) {
    range.start = header;
    range.end = header + data;
  } else if (end == 0) {
    range.end = start + data;
  } else {
    range.size = end - start;
  }
  announce(line, kExecTransfer, path, range);
  if (!send_timed(line, file, path, range)) return 0;
  return range.size;
}

std::uint32_t core_execfile(const char* path, std::uint32_t runaddress) {
  return core_execfile(path, runaddress, transfer_line());
}

std::uint32_t core_execfile(const char* path, std::uint32_t runaddress, const TransferLine& line) {
  std::uint32_t load = 0;
  FileHandle file = open_loadfile(kRunTransfer, path, load);
  if (!file) return 0;
  const std::uint32_t data = length_of(file.get()) - 2;
  const TransferRange range{load, load + data, data, 2};
  announce(line, kRunTransfer, path, range);
  // A program that did not arrive whole is not started.
  if (!send_timed(line, file.get(), path, range)) return 0;
  file.reset();
  if (runaddress != 0)
    core_setpc(runaddress);
  else if (load == 0x0801)
    core_execute(0x0801);
  else
    core_setpc(load);
  return range.size;
}

std::uint32_t core_sendsidfile(const char* path) { return core_sendsidfile(path, transfer_line()); }

std::uint32_t core_sendsidfile(const char* path, const TransferLine& line) {
  FileHandle file = open_input(kTuneTransfer, path);
  if (!file) return 0;
  TransferProbe probe;
  if (probe_tune(file.get(), &probe) != TRANSFER_PROBED) {
    header_unread(file.get(), path);
    return 0;
  }
  return core_sendtune(file.get(), path, probe, line);
}

std::uint32_t core_sendtune(std::FILE* file, const char* path, const TransferProbe& probe) {
  return core_sendtune(file, path, probe, transfer_line());
}

std::uint32_t core_sendtune(std::FILE* file, const char* path, const TransferProbe& probe,
                            const TransferLine& line) {
  FileReplacement siddata;
  if (!prepare_siddata(siddata, probe.init, probe.play)) return 0;
  // The size counts the load address in front of the data where the header
  // leaves it there, as the range's end does not.
  const auto size = static_cast<std::uint32_t>(probe.length - probe.tuneoffset);
  const TransferRange range{probe.load, probe.load + static_cast<std::uint32_t>(probe.data), size,
                            static_cast<long>(probe.dataoffset)};
  announce(line, kTuneTransfer, path, range, probe.init, probe.play);
  if (!send_timed(line, file, path, range)) return 0;
  if (platform_replace_commit(siddata) != 0) {
    std::fprintf(stderr, WRITEFAILED_FORMAT, TRANSFER_SIDDATANAME);
    return 0;
  }
  return range.size;
}

int transfer_probe(std::FILE* file, TransferProbe* probe) {
  *probe = TransferProbe{};
  probe->length = length_u64(file);
  std::array<unsigned char, 4> magic{};
  if (probe->length >= magic.size()) {
    if (std::fseek(file, 0, SEEK_SET) != 0 ||
        platform_fread(magic.data(), 1, magic.size(), file) != magic.size())
      return TRANSFER_UNREADABLE;
    probe->tune =
        std::memcmp(magic.data(), "PSID", 4) == 0 || std::memcmp(magic.data(), "RSID", 4) == 0;
  }
  if (probe->tune) return probe_tune(file, probe);
  if (probe->length < 2) return TRANSFER_NOHEADER;
  if (!target_readloadaddress(file, 0, probe->load))
    return platform_ferror(file) ? TRANSFER_UNREADABLE : TRANSFER_NOHEADER;
  probe->dataoffset = 2;
  probe->data = probe->length - 2;
  return TRANSFER_PROBED;
}

std::uint32_t ss_getfile(const char* path, std::uint32_t start, std::uint32_t end) {
  return ss_getfile(path, start, end, transfer_line());
}

std::uint32_t ss_getfile(const char* path, std::uint32_t start, std::uint32_t end,
                         const TransferLine& line) {
  // The fetch goes to a fresh file that takes the old one's place only when
  // complete, so a full disk never costs the user the file being replaced.
  FileReplacement replacement;
  replacement.durable = true;
  std::FILE* file = path != nullptr ? platform_replace_open(replacement, path) : nullptr;
  if (file == nullptr) {
    platform_failure(replacement.folder.empty() ? errno : replacement.folder_error,
                     kGetTransfer.open_failure, path != nullptr ? path : "");
    return 0;
  }
  const std::uint32_t size = end - start;
  announce(line, kGetTransfer, path, TransferRange{start, end, size, 0});
  const PlatformTime t0 = platform_timeofday();
  target_writeloadaddress(file, start);  // a failure shows in the error flag below
  target_getfchunk(file, start, end);
  const PlatformTime t1 = platform_timeofday();
  if (!line.silent) print_statistics(line, size, t0, t1);
  // A full disk or a size limit often shows only when the buffered data is
  // flushed, so the commit's flush and close count as much as the writes.
  if (platform_replace_commit(replacement) != 0) {
    std::fprintf(stderr, WRITEFAILED_FORMAT, path);
    return 0;
  }
  return size;
}

void core_memfill(std::uint32_t start, std::uint32_t end, int value) {
  if (start > end) return;
  target_memfill(start, value & 0xFF, end - start + 1);
}

void core_setpc(std::uint32_t address) { target_setpc(address); }

void core_execute(std::uint32_t address) { target_execute(address); }
