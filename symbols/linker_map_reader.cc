#include "linker_map_reader.h"

#include <cstdint>
#include <string_view>

#include "../platform/exit.h"
#include "../platform/files.h"
#include "../platform/numbers.h"
#include "../platform/textcopy.h"
#include "plain_list_reader.h"

namespace {
constexpr int kLineMax = 256;
constexpr int kEndOfFile = -1;
constexpr int kCutLine = -2;

constexpr std::string_view kEditorName = "H SERIES LINKAGE EDITOR";
constexpr std::string_view kListHeading = "LINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST";
constexpr std::string_view kNameHeading = "SYMBOL NAME";
constexpr std::string_view kAddressMark = "H'";

// A whole line from its first byte into `line` (kLineMax + 1 bytes), the
// bytes beyond kLineMax dropped, terminated. LF, CR LF and CR each end a
// line. The count stored; kEndOfFile when no byte was left; kCutLine when
// the file ends before the line's end.
int read_whole_line(std::FILE* file, char (&line)[kLineMax + 1]) {
  int c = platform_fgetc(file);
  if (c == EOF) return kEndOfFile;
  int count = 0;
  for (; c != '\n' && c != '\r'; c = platform_fgetc(file)) {
    if (c == EOF) return kCutLine;
    if (count < kLineMax) line[count++] = static_cast<char>(c);
  }
  if (c == '\r') {
    int after = platform_fgetc(file);
    if (after != '\n' && after != EOF) std::ungetc(after, file);
  }
  line[count] = '\0';
  return count;
}

enum class PageEnd { kHeaderRead, kFileEnd, kCutLine };

// The page header search, beginning with `pending` (the rest of a form-feed
// line) when given.
PageEnd skip_page(std::FILE* file, const std::string_view* pending) {
  constexpr std::string_view kHeadings[] = {kListHeading, kNameHeading};
  std::size_t stage = 0;
  if (pending != nullptr && pending->find(kHeadings[0]) != std::string_view::npos) stage = 1;
  char line[kLineMax + 1];
  // The two headings, then the one line that follows them.
  while (stage <= 2) {
    int length = read_whole_line(file, line);
    if (length == kEndOfFile) return PageEnd::kFileEnd;
    if (length == kCutLine) return PageEnd::kCutLine;
    if (stage == 2 ||
        std::string_view(line, length).find(kHeadings[stage]) != std::string_view::npos) {
      ++stage;
    }
  }
  return PageEnd::kHeaderRead;
}

[[noreturn]] void fail(FileHandle& in, const char* message) {
  in.reset();
  std::fputs(message, stderr);
  platform_exit(-1);
}

// The number after the first H' of `text`; false when there is none.
bool read_address(std::string_view text, const char* terminated, std::uint32_t& address) {
  std::size_t mark = text.find(kAddressMark);
  if (mark == std::string_view::npos) return false;
  const char* digits = terminated + mark + kAddressMark.size();
  const char* end = nullptr;
  address = strtoul32(digits, &end, 16);
  return end != digits;
}
}  // namespace

// The two formats share one line reader.
int symtab_read_line(std::FILE* file, char* line, int maxcount) {
  return vemo_symtab_read_line(file, line, maxcount);
}

int symtab_read_page(std::FILE* file) {
  PageEnd end = skip_page(file, nullptr);
  if (end == PageEnd::kCutLine) {
    std::fputs("error in MAP file!\n", stderr);
    platform_exit(-1);
  }
  return end == PageEnd::kHeaderRead ? 0 : -1;
}

int sym_katanamap_readfile(SymbolFile* file, const char* path) {
  FileHandle in(platform_fopen_read(path, "rb"));
  if (!in) return -1;
  std::printf("reading mapfile %s... ", path);
  std::printf("(katana)\n");

  char line[kLineMax + 1];
  int length = read_whole_line(in.get(), line);
  if (length == kCutLine) fail(in, "error in MAP file!\n");
  if (length == kEndOfFile ||
      std::string_view(line, length).find(kEditorName) == std::string_view::npos) {
    fail(in, "Not a Katana MAP file!\n");
  }

  PageEnd page = skip_page(in.get(), nullptr);
  char name[kLineMax + 1];
  char next[kLineMax + 1];
  while (page == PageEnd::kHeaderRead) {
    length = read_whole_line(in.get(), line);
    if (length == kEndOfFile) break;
    if (length == kCutLine) fail(in, "error in MAP file!\n");
    std::string_view text(line, length);
    if (!text.empty() && text.front() == '\f') {
      std::string_view rest = text.substr(1);
      page = skip_page(in.get(), &rest);
      continue;
    }

    std::size_t blank = text.find(' ');
    text_copy(name, text.substr(0, blank));
    std::uint32_t address = 0;
    bool found = false;
    if (blank != std::string_view::npos) {
      found = read_address(text, line, address);
    } else {
      int next_length = read_whole_line(in.get(), next);
      found = next_length >= 0 && read_address(std::string_view(next, next_length), next, address);
    }
    if (!found) fail(in, "error in MAP file!\n");
    symbols_addsym(file, address, 0, name, "[auto]", 0);
  }
  if (page == PageEnd::kCutLine) fail(in, "error in MAP file!\n");
  // A read that failed looks like the end of the file to the line reader.
  if (platform_ferror(in.get())) fail(in, "error reading MAP file!\n");
  in.reset();
  return 0;
}
