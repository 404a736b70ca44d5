#include "plain_list_reader.h"

#include <cstdint>

#include "../platform/exit.h"
#include "../platform/files.h"
#include "../platform/numbers.h"

namespace {
constexpr int kLineMax = 256;
constexpr int kTypeColumn = 10;  // column 11, counted from 0
constexpr std::uint32_t kEndAddress = 0xFFFFFFFF;

constexpr int kCutLine = -2;

// The line reader proper: kCutLine when the file ends inside a line, so that
// the reader that owns the file can close it before the program ends.
int read_line(std::FILE* file, char* line, int maxcount) {
  if (platform_fgetc(file) == EOF) return 0;
  int count = 0;
  while (count < maxcount) {
    int c = platform_fgetc(file);
    if (c == EOF) return kCutLine;
    if (c == '\r' || c == '\n') return count;
    line[count++] = static_cast<char>(c);
  }
  return count;
}

[[noreturn]] void map_error() {
  std::fprintf(stderr, "error in MAP file!\n");
  platform_exit(-1);
}
}  // namespace

int vemo_symtab_read_line(std::FILE* file, char* line, int maxcount) {
  int count = read_line(file, line, maxcount);
  if (count == kCutLine) map_error();
  return count;
}

int sym_vemo_readfile(SymbolFile* file, const char* path) {
  FileHandle in(platform_fopen_read(path, "rb"));
  if (!in) return -1;
  std::printf("reading mapfile %s... ", path);
  std::printf("(simple)\n");

  // One byte more than read_line may store, so the terminator fits after a full 256.
  char line[kLineMax + 1];
  for (;;) {
    int length = read_line(in.get(), line, kLineMax);
    // A read that failed looks like the end of the file to the line reader.
    if (platform_ferror(in.get())) {
      in.reset();
      std::fprintf(stderr, "error reading MAP file!\n");
      platform_exit(-1);
    }
    if (length == kCutLine) {
      in.reset();
      map_error();
    }
    if (length == 0 && std::feof(in.get())) break;
    line[length] = '\0';
    if (length == 0 || line[0] == '#') continue;

    std::uint32_t address = strtoul32(line);
    // In "0x00000801=basic_start" the address fills indexes 0 to 9, '=' is at 10 and the name
    // starts at 11. A shorter line gets an empty text, so nothing behind its terminator is read.
    const char* rest = length > kTypeColumn + 1 ? line + kTypeColumn + 1 : "";
    if (length > kTypeColumn) {
      switch (line[kTypeColumn]) {
        case '=':
          symbols_addsym(file, address, 0, rest, "[auto]", SYM_LABEL);
          break;
        case 'l':
          symbols_addzone(file, address, strtoul32(rest), 0, "[auto]", "[autozone]",
                          SYM_ZONE | SYM_ZONE_LW | SYM_ZONE_L);
          break;
        case 'u':
          symbols_addzone(file, address, strtoul32(rest), 0, "[auto]", "[autozone]",
                          SYM_ZONE | SYM_ZONE_U);
          break;
        case 'w':
          symbols_addzone(file, address, strtoul32(rest), 0, "[auto]", "[autozone]",
                          SYM_ZONE | SYM_ZONE_LW | SYM_ZONE_W);
          break;
        default:
          break;
      }
    }
    // Tested after the switch, so an end line with a type character still adds its entry. Leaving
    // here also means that nothing behind this line is read, not even the LF of its CR LF.
    if (address == kEndAddress) break;
  }
  in.reset();
  return 0;
}
