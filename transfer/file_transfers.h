// File transfers: whole files into and out of target memory, with a line of
// transfer statistics for each, and the program-counter requests.
//
// Every byte travels through the chunk transfers of target/target_access.h
// (target_sendfchunk, target_getfchunk), so it reaches the simulator only
// while `target_simulator` selects it; announcements and statistics are
// printed either way.
//
// Course of every transfer: open the file (an open failure prints the
// operation's message on standard error and gives 0, nothing else is printed
// or moved; a directory, a FIFO or a device, never waited for, counts as a
// file that cannot be opened or created, while a dangling symbolic link given
// as output creates the file it names); work out start, end, size and file
// offset; when the exclusive end lies above 0xFFFF, print "warning:%s end
// >0xffff" on the console whatever the line's silence says; unless the line
// is silent, print the announcement; read the clock (platform_timeofday); move
// the bytes; read the clock again; unless the line is silent, complete the
// console line with
//   " (%ld bytes/sec, %ld baud, %ld%% of %ld baud)\n\r"
// (bytes per second, baud at nine bits per byte, percentage of the line's
// speed, the speed); close the file and return the size.
//
// Statistics: the elapsed milliseconds are formed modulo 2^32, 0 counting as
// 1. A figure beyond the signed 32-bit range is printed as 2147483647 (the
// figures are never negative). With a speed of 0 the percentage is
// printed as 0.
//
// Files too short for their headers are refused before anything is printed
// on the console or moved: "Input file '%s' too short for its header\n" on
// standard error and a result of 0 (core_execfile then requests nothing).
// That is a load-address file of fewer than 2 bytes, and a SID file of fewer
// than 14 bytes, or shorter than its data offset (plus the two load-address
// bytes where the header's load address is 0).
//
// A file that cannot be read (a read failing, as against the file's end) is
// reported on standard error as "Failed to read input file '%s'\n" and gives
// a result of 0: in place of the too-short message when the header could not
// be read, after the statistics when the data could not. Memory then holds
// what arrived, and core_execfile requests nothing.
//
// The operations keep no state between calls; they are not re-entrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// The line a transfer reports against. Each operation comes in two forms:
// one that takes the line, and one without it that reports against the
// program's settings, transfer_line().
struct TransferLine {
  std::uint32_t speed = 1;  // nominal speed in baud, as `port_speed`
  bool silent = false;      // no announcement and no statistics, as `console_silent`
};

// The program's line: `port_speed` and `console_silent` as they stand.
TransferLine transfer_line();

// The name under which core_sendsidfile leaves a tune's init and play
// addresses, in the current working directory.
constexpr const char* TRANSFER_SIDDATANAME = "qv.dat";

// Sends the raw binary file `path`. A start of 0 sends the whole file to
// address 0 (the caller's end is ignored: end = size = file length); a start
// with an end of 0 sends the file length from start; a start and an end send
// end - start bytes (modulo 2^32). The file is read from `offset` on; bytes
// past its end arrive as 0xFF. Returns the size; 0 when the file cannot be
// opened ("Failed to open input bin file '%s'\n\r").
std::uint32_t core_sendbinfile(const char* path, std::uint32_t start, std::uint32_t end,
                               long offset);
std::uint32_t core_sendbinfile(const char* path, std::uint32_t start, std::uint32_t end,
                               long offset, const TransferLine& line);

// Sends the load-address file `path` (two bytes of little-endian load address
// H, then data). The path is first cut in place at its first character
// outside 0x20..0x7E (a trailing line end ends it there); the messages show
// the cut path. Never looks at or writes beyond `pathsize` bytes: a text
// without a terminator inside them is cut at pathsize - 1.
// start 0: H .. H + L - 2; start with end 0: start .. start + L - 2; start
// and end: as given, end - start bytes. The data is read from offset + 2.
// Returns the size; 0 when the file cannot be opened ("Failed to open input
// exec file '%s'\n\r") or is too short for its header.
std::uint32_t ss_sendfile(char* path, std::size_t pathsize, std::uint32_t start, std::uint32_t end,
                          long offset);
std::uint32_t ss_sendfile(char* path, std::size_t pathsize, std::uint32_t start, std::uint32_t end,
                          long offset, const TransferLine& line);
template <std::size_t N>
std::uint32_t ss_sendfile(char (&path)[N], std::uint32_t start, std::uint32_t end, long offset) {
  return ss_sendfile(path, N, start, end, offset);
}

// Sends the load-address file `path` to its load address H (H .. H + L - 2)
// and then, once the file is closed: with a run address not 0, core_setpc of
// it; else with H 0x0801, core_execute(0x0801); else core_setpc(H). Returns
// the size; 0 when the file cannot be opened ("Failed to open input file
// '%s'\n") or is too short for its header, and then nothing is requested.
std::uint32_t core_execfile(const char* path, std::uint32_t runaddress);
std::uint32_t core_execfile(const char* path, std::uint32_t runaddress, const TransferLine& line);

// Sends the data of the SID tune `path` (PSID layout: big-endian data offset,
// load, init and play addresses at offsets 6 to 13) to its load address and
// writes TRANSFER_SIDDATANAME as init then play address, little-endian,
// replacing any earlier one. A header load address of 0 takes the load
// address from the first two data bytes (little-endian), which count in the
// size but are not sent. The announcement is
// "sending %s (%04lx:%04lx:%04lx-%04lx:%04lx) ..." (init, play, start, end,
// size). Returns the size; 0 when the file cannot be opened ("Failed to open
// input file '%s'\n"), is too short for its header, or when the tune's
// addresses cannot be kept: TRANSFER_SIDDATANAME that cannot be created
// ("Failed to open output file '%s'\n") or written and flushed in full
// ("Failed to write output file '%s'\n"). Such a tune is not sent, so memory
// never holds a tune whose addresses are missing or left over from an earlier
// one. TRANSFER_SIDDATANAME is replaced whole (platform_replace_open) only
// once the tune's data has been read: a tune whose data cannot be read leaves
// an earlier one as it was, and a close or renaming that fails after the data
// was sent gives "Failed to write output file '%s'\n" and a result of 0.
std::uint32_t core_sendsidfile(const char* path);
std::uint32_t core_sendsidfile(const char* path, const TransferLine& line);

// What the header of a file to be loaded says, read from the open file by
// transfer_probe, so that a caller can check where the data goes before any
// byte moves and then send from the same open file.
constexpr std::size_t TRANSFER_SIDHEADERSIZE = 0x7C;
constexpr std::size_t TRANSFER_SIDTEXTSIZE = 32;

// A PSID or RSID header's fields (big-endian in the file), decoded once by
// transfer_sidheader for everyone who reads them.
struct SidHeader {
  char magic[4] = {};  // "PSID" or "RSID"
  std::uint16_t version = 0;
  std::uint16_t dataoffset = 0;
  std::uint16_t load = 0;  // 0: the data's first two bytes hold it
  std::uint16_t init = 0;  // 0: the load address
  std::uint16_t play = 0;  // 0: init installs the interrupt that plays it
  std::uint16_t songs = 0;
  std::uint16_t startsong = 0;  // 1-based
  std::uint32_t speed = 0;      // bit N - 1 set: song N is CIA-timed (bit 31 for songs past 32)
  // NUL-padded, not terminated when a text fills its field.
  char name[TRANSFER_SIDTEXTSIZE] = {};
  char author[TRANSFER_SIDTEXTSIZE] = {};
  char released[TRANSFER_SIDTEXTSIZE] = {};
  // From version 2 on; 0 in a version 1 header.
  std::uint16_t flags = 0;
  std::uint8_t startpage = 0, pagelength = 0;
  std::uint8_t second_sid = 0, third_sid = 0;  // version 3 and 4 on: address bits 4-11
};

// The fields of a header's first TRANSFER_SIDHEADERSIZE bytes (zeros past
// the file's end). Fields at or past the data offset are not header fields
// (a version 1 header ends at 0x76) and are left 0.
SidHeader transfer_sidheader(std::span<const std::uint8_t, TRANSFER_SIDHEADERSIZE> bytes);

// Whether a header can be played as it says: nullptr, or the first unsound
// field named, in `text` (cut at its size): "the version is 7 (1 to 4)",
// "the data offset is $0004 (version 2 has $007C)", "the song count is 0
// (1 to 256)", "the start song is 9, beyond the 2 songs".
const char* transfer_checksidheader(const SidHeader& header, std::span<char> text);

struct TransferProbe {
  std::uint64_t length = 0;      // the file's length in bytes
  bool tune = false;             // it begins with "PSID" or "RSID"
  std::uint32_t load = 0;        // where the data goes (see transfer_probe)
  std::uint32_t dataoffset = 0;  // where in the file the bytes for `load` begin
  std::uint64_t data = 0;        // the bytes that reach memory: length - dataoffset
  // A tune's header fields (big-endian in the file); 0 for any other file.
  std::uint32_t tuneoffset = 0;  // the header's data offset
  std::uint32_t headerload = 0;  // the header's load address
  std::uint32_t init = 0;
  std::uint32_t play = 0;
  // A tune's first bytes, as far as a version 2 header reaches or the file
  // ends; zeros beyond.
  std::array<std::uint8_t, TRANSFER_SIDHEADERSIZE> header{};
  SidHeader sid;  // those bytes decoded
};

// transfer_probe's results.
constexpr int TRANSFER_PROBED = 0;
constexpr int TRANSFER_UNREADABLE = -1;    // a read failed
constexpr int TRANSFER_NOHEADER = 1;       // too short for its header
constexpr int TRANSFER_NOLOADADDRESS = 2;  // a tune that ends before the load address of its data
constexpr int TRANSFER_NODATA = 3;         // a tune that ends before its data offset

// Reads the header of the open `file` into *probe. A file of at least four
// bytes that begins with "PSID" or "RSID" is a tune: its fields as
// core_sendsidfile reads them, `load` the header's load address or, where
// that is 0, the little-endian two bytes at its data offset (then
// dataoffset is the data offset + 2). Any other file is a load-address file:
// `load` its first two bytes, little-endian, and dataoffset 2. Returns
// TRANSFER_PROBED or the reason it could not; prints nothing. The file's
// position is left anywhere.
int transfer_probe(std::FILE* file, TransferProbe* probe);

// ss_sendfile from the open load-address `file` (whose name `path` is shown
// as given, not cut): the same ranges, announcement, statistics, results and
// messages, after the open.
std::uint32_t ss_sendopen(std::FILE* file, const char* path, std::uint32_t start, std::uint32_t end,
                          long offset);
std::uint32_t ss_sendopen(std::FILE* file, const char* path, std::uint32_t start, std::uint32_t end,
                          long offset, const TransferLine& line);

// core_sendsidfile from the open tune `file`, whose header transfer_probe
// read into `probe` (TRANSFER_PROBED): the same TRANSFER_SIDDATANAME,
// announcement, statistics, results and messages, after the header checks.
std::uint32_t core_sendtune(std::FILE* file, const char* path, const TransferProbe& probe);
std::uint32_t core_sendtune(std::FILE* file, const char* path, const TransferProbe& probe,
                            const TransferLine& line);

// Writes the load-address file `path`: the low and high byte of start, then
// the bytes of start .. end - 1. The file is replaced whole (platform/files.h,
// platform_replace_open): the bytes go to a fresh file in the same folder,
// which takes the place of `path` (of the file its symbolic links name) with
// that file's permissions only once every byte is written, flushed and
// closed. Returns the size, end - start (modulo 2^32); 0 when the file cannot
// be created ("Failed to open output file '%s'\n": a directory, FIFO or
// device, or a folder that cannot hold the fresh file), and 0 as well when a
// write, the flush, the close or the renaming fails: the statistics line is
// completed and "Failed to write output file '%s'\n" follows on standard
// error. On any failure the fresh file is removed and `path` is left byte
// for byte as it was.
std::uint32_t ss_getfile(const char* path, std::uint32_t start, std::uint32_t end);
std::uint32_t ss_getfile(const char* path, std::uint32_t start, std::uint32_t end,
                         const TransferLine& line);

// Fills start .. end (inclusive) with the low 8 bits of `value`; nothing when
// start > end. The count end - start + 1 is formed modulo 2^32, so start 0
// with end 0xFFFFFFFF fills nothing.
void core_memfill(std::uint32_t start, std::uint32_t end, int value);

// Pass the address on to target_setpc / target_execute.
void core_setpc(std::uint32_t address);
void core_execute(std::uint32_t address);
