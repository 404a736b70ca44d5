/*
 * Brings source texts into state.files and prepares their lines for assembly. asm_readfile reuses
 * an entry, maps a large file or reads it whole; add_entry stores the result and, when lines are
 * wanted, has asm_splitlines cut it up. Each line gets the length of its code without the comment
 * and its block keyword, and link_blocks then joins the opening, branch and closing lines by their
 * indexes in the sequence.
 */
#include "asm_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../platform/files.h"
#include "asm_expr.h"

// The line up to the first ';' outside double quotes: of `.byte "a;b" ; c` the part before the
// second ';' is left. The quotes are tracked only when one stands before the first ';'. With a
// quote left open, the rest of the line counts as code.
std::string_view asm_code(std::string_view line) {
  const std::size_t semicolon = line.find(';');
  if (semicolon == std::string_view::npos) return line;
  if (line.substr(0, semicolon).find('"') == std::string_view::npos)
    return line.substr(0, semicolon);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == ';' && !quoted)
      return line.substr(0, i);
  }
  return line;
}

namespace {
int add_entry(AsmState& state, const std::string& path, const std::string& name, std::string text,
              AsmMapping mapping, bool withLines) {
  AsmFile entry;
  entry.name = name;
  entry.path = path;
  entry.text = std::move(text);
  entry.mapping = std::move(mapping);
  state.files.push_back(std::move(entry));
  const int index = static_cast<int>(state.files.size() - 1);
  if (withLines) {
    // Splits the stored entry, not the local one, whose text and mapping have been moved away.
    AsmFile& stored = state.files.back();
    stored.seq = std::make_unique<AsmSeq>();
    asm_splitlines(*stored.seq, asm_filebytes(stored), index);
  }
  return index;
}
}  // namespace

int asm_readfile(AsmState& state, const std::string& path, const std::string& name, bool withLines,
                 std::string* problem) {
  // Paths are compared as spelled. An entry held without lines does not serve a request with
  // lines: the file is then read again into a second entry.
  for (std::size_t i = 0; i < state.files.size(); ++i) {
    if (state.files[i].path == path && (!withLines || state.files[i].seq))
      return static_cast<int>(i);
  }
  // Cleared so that a null handle with errno still 0 can be told from a failed system call.
  errno = 0;
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  if (!file) {
    *problem = errno != 0 ? std::strerror(errno) : "not a regular file";
    return -1;
  }
  const long length = platform_filelength(file.get());
  // A large file is read as a view of the system's cache of it; one that
  // shrinks meanwhile reads as zeros past its new end, which
  // asm_fileshrank tells once the assembly is done.
  constexpr long kMapped = 64 << 10;
  // When the mapping fails, the file is read through the buffer below like a small one.
  if (length >= kMapped) {
    const auto size = static_cast<std::size_t>(length);
    if (const char* view = platform_map_file(file.get(), size))
      return add_entry(state, path, name, {}, AsmMapping(view, size), withLines);
  }
  std::string text;
  if (length > 0) text.reserve(static_cast<std::size_t>(length));
  char buffer[65536];
  // A short read ends the loop. A file of exactly 65536 bytes takes a second read, which gives 0.
  for (std::size_t got = sizeof buffer; !platform_ferror(file.get()) && got == sizeof buffer;) {
    got = platform_fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, got);
  }
  if (platform_ferror(file.get())) {
    *problem = std::strerror(errno != 0 ? errno : EIO);
    return -1;
  }
  // Only a shorter text is refused; one that grew meanwhile is taken as read.
  if (length > 0 && text.size() < static_cast<std::size_t>(length)) {
    *problem = "the file shrank while it was read";
    return -1;
  }
  return asm_addfile(state, path, name, std::move(text), withLines);
}

// The first mapped file that shrank, or null. Files read into `text` have no view and were checked
// by asm_readfile.
const AsmFile* asm_fileshrank(const AsmState& state) {
  for (const AsmFile& file : state.files)
    if (file.mapping.view != nullptr && platform_map_shrank(file.mapping.view)) return &file;
  return nullptr;
}

// Adds an entry without looking for one of the same path, so adding a text twice gives two
// entries.
int asm_addfile(AsmState& state, const std::string& path, const std::string& name, std::string text,
                bool withLines) {
  return add_entry(state, path, name, std::move(text), AsmMapping(), withLines);
}

namespace {
struct BlockWord {
  std::string_view name;  // a view, so that a word of another length is passed over at once
  AsmBlock block;
};

// clang-format off
constexpr BlockWord kBlockWords[] = {
  {"rept",     BLOCK_REPT},
  {"for",      BLOCK_FOR},
  {"next",     BLOCK_NEXT},
  {"endrept",  BLOCK_NEXT},
  {"if",       BLOCK_IF},
  {"ifeq",     BLOCK_IF},
  {"ifne",     BLOCK_IF},
  {"ifpl",     BLOCK_IF},
  {"ifmi",     BLOCK_IF},
  {"elsif",    BLOCK_ELSIF},
  {"else",     BLOCK_ELSE},
  {"endif",    BLOCK_ENDIF},
  {"macro",    BLOCK_MACRO},
  {"endm",     BLOCK_ENDM},
  {"endmacro", BLOCK_ENDM},
  {"segment",  BLOCK_MACRO},
  {"endsegment", BLOCK_ENDM},
  {"block",    BLOCK_SCOPE},
  {"bend",     BLOCK_ENDSCOPE},
  {"endblock", BLOCK_ENDSCOPE},
};
// clang-format on

// The keyword's '.' follows no more than a label and white space, so it
// stands before any comment: a line whose code has no '.' has no keyword.
AsmBlock block_of(std::string_view text, std::size_t code) {
  if (text.substr(0, code).find('.') == std::string_view::npos) return BLOCK_NONE;
  std::size_t pos = 0;
  while (pos < text.size() && asm_space(text[pos])) ++pos;
  // Skips an optional label, with or without its ':', so `loop: .rept 3` and `loop .rept 3` both
  // give BLOCK_REPT.
  if (pos < text.size() && asm_namestart(text[pos])) {
    while (pos < text.size() && asm_namechar(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == ':') ++pos;
  }
  while (pos < text.size() && asm_space(text[pos])) ++pos;
  if (pos >= text.size() || text[pos] != '.') return BLOCK_NONE;
  ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && asm_namechar(text[pos])) ++pos;
  const std::string_view word = text.substr(start, pos - start);
  for (const BlockWord& row : kBlockWords) {
    if (asm_sameword(word, row.name)) return row.block;
  }
  return BLOCK_NONE;
}

// The LF and CR bytes of `text`, eight bytes at a time.
std::size_t count_breaks(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  // Adding $7F to the low seven bits of a byte sets its top bit unless they are all zero, and the
  // sum, at most $FE, never carries into the next byte.
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;
  // The top bit of each byte of `word` that is zero, exactly.
  const auto zeros = [](std::uint64_t word) { return ~(((word & kLow) + kLow) | word | kLow); };
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const std::uint64_t found = zeros(word ^ (kOnes * '\n')) | zeros(word ^ (kOnes * '\r'));
    // The shift leaves a 1 in each byte that is a break, and the multiplication adds them up in
    // the top byte: `a LF b CR LF c d e` gives 3. The sum is at most 8, so it cannot overflow.
    count += static_cast<std::size_t>(((found >> 7) * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n' || text[i] == '\r';
  return count;
}

// Keeps a stack of the open blocks. An opening line gets its closing line in `match`; the branches
// of an .if are chained by `next`. With .if, .elsif, .else and .endif at 0, 2, 4 and 6, `next`
// runs 0 to 2 to 4 to 6 and `match` of 0 is 6. A branch or closing line that does not fit the
// innermost open block changes nothing, and a block left open gets no `match`.
void link_blocks(AsmSeq& seq) {
  struct Open {
    std::int32_t line;
    std::int32_t branch;  // the last branch line of an .if
  };
  std::vector<Open> open;
  for (std::size_t i = 0; i < seq.lines.size(); ++i) {
    const AsmLine& line = seq.lines[i];
    const auto index = static_cast<std::int32_t>(i);
    const AsmBlock top = open.empty() ? BLOCK_NONE : seq.lines[open.back().line].block;
    switch (line.block) {
      case BLOCK_REPT:
      case BLOCK_FOR:
      case BLOCK_IF:
      case BLOCK_MACRO:
      case BLOCK_SCOPE:
        // An .if is its own first branch, so its `next` is set by the first .elsif, .else or
        // .endif.
        open.push_back(Open{index, index});
        break;
      case BLOCK_ELSIF:
      case BLOCK_ELSE:
        if (top == BLOCK_IF) {
          seq.lines[open.back().branch].next = index;
          open.back().branch = index;
        }
        break;
      case BLOCK_NEXT:
        if (top == BLOCK_REPT || top == BLOCK_FOR) {
          seq.lines[open.back().line].match = index;
          open.pop_back();
        }
        break;
      case BLOCK_ENDIF:
        if (top == BLOCK_IF) {
          seq.lines[open.back().line].match = index;
          // The last branch leads to the .endif, which ends the chain.
          seq.lines[open.back().branch].next = index;
          open.pop_back();
        }
        break;
      case BLOCK_ENDM:
        if (top == BLOCK_MACRO) {
          seq.lines[open.back().line].match = index;
          open.pop_back();
        }
        break;
      case BLOCK_ENDSCOPE:
        if (top == BLOCK_SCOPE) {
          seq.lines[open.back().line].match = index;
          open.pop_back();
        }
        break;
      case BLOCK_NONE:
        break;
    }
  }
}
}  // namespace

// For a sequence that already has its lines. The links are indexes, so they hold only while no
// line is inserted or removed.
void asm_findblocks(AsmSeq& seq) {
  for (AsmLine& line : seq.lines) {
    line.code = static_cast<std::uint32_t>(asm_code(line.text).size());
    line.block = block_of(line.text, line.code);
  }
  link_blocks(seq);
}

// Lines end at LF, CR or CR LF and are numbered from 1. Blank lines are kept, but a break at the
// very end adds no empty line, and an empty text gives none.
void asm_splitlines(AsmSeq& seq, std::string_view text, int file) {
  // A CR LF pair counts twice: enough room for every line and the last one.
  seq.lines.reserve(count_breaks(text) + 1);
  // The next CR, searched for again only once passed.
  std::size_t cr = text.find('\r');
  if (cr == std::string_view::npos) cr = text.size();
  std::size_t start = 0;
  int number = 1;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Searching for a CR on every line would scan the whole rest of a text that has only LFs each
    // time.
    if (cr < start) {
      cr = text.find('\r', start);
      if (cr == std::string_view::npos) cr = text.size();
    }
    end = std::min(end, cr);
    AsmLine& line = seq.lines.emplace_back();
    line.text = text.substr(start, end - start);
    line.file = file;
    line.line = number++;
    line.code = static_cast<std::uint32_t>(asm_code(line.text).size());
    line.block = block_of(line.text, line.code);
    // Steps onto the LF of a CR LF pair so that it does not end another, empty line: in `a CR LF
    // b` the next start is 3.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  link_blocks(seq);
}
