#include "redod/asm/asm_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "redod/asm/asm_expr.h"
#include "redod/platform/files.h"
#include "redod/platform/memory.h"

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
    AsmFile& stored = state.files.back();
    stored.seq = std::make_unique<AsmSeq>();
    asm_splitlines(*stored.seq, asm_filebytes(stored), index);
  }
  return index;
}
}  // namespace

int asm_readfile(AsmState& state, const std::string& path, const std::string& name, bool withLines,
                 std::string* problem) {
  for (std::size_t i = 0; i < state.files.size(); ++i) {
    if (state.files[i].path == path && (!withLines || state.files[i].seq))
      return static_cast<int>(i);
  }
  errno = 0;
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  if (!file) {
    *problem = errno != 0 ? std::strerror(errno) : "not a regular file";
    return -1;
  }
  const long length = platform_filelength(file.get());
  // A large file is read as a view of the system's cache of it.
  constexpr long kMapped = 64 << 10;
  if (length >= kMapped) {
    const auto size = static_cast<std::size_t>(length);
    if (const char* view = platform_map_file(file.get(), size))
      return add_entry(state, path, name, {}, AsmMapping(view, size), withLines);
  }
  std::string text;
  if (length > 0) text.reserve(static_cast<std::size_t>(length));
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    *problem = std::strerror(errno != 0 ? errno : EIO);
    return -1;
  }
  return asm_addfile(state, path, name, std::move(text), withLines);
}

int asm_addfile(AsmState& state, const std::string& path, const std::string& name, std::string text,
                bool withLines) {
  return add_entry(state, path, name, std::move(text), AsmMapping(), withLines);
}

void asm_splitlines(AsmSeq& seq, std::string_view text, int file) {
  std::size_t start = 0;
  int number = 1;
  // The next LF and the next CR, each searched for again only once passed.
  const auto find = [&](char c, std::size_t from) {
    const std::size_t at = text.find(c, from);
    return at == std::string_view::npos ? text.size() : at;
  };
  std::size_t count = 1;
  for (std::size_t at = find('\n', 0); at < text.size(); at = find('\n', at + 1)) ++count;
  for (std::size_t at = find('\r', 0); at < text.size(); at = find('\r', at + 1)) ++count;
  seq.lines.reserve(count);
  std::size_t lf = find('\n', 0);
  std::size_t cr = find('\r', 0);
  while (start < text.size()) {
    if (lf < start) lf = find('\n', start);
    if (cr < start) cr = find('\r', start);
    std::size_t end = std::min(lf, cr);
    AsmLine line;
    line.text = text.substr(start, end - start);
    line.file = file;
    line.line = number++;
    seq.lines.push_back(std::move(line));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  asm_findblocks(seq);
}

namespace {
struct BlockWord {
  const char* name;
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
};
// clang-format on

AsmBlock block_of(std::string_view text) {
  std::size_t pos = 0;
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
}  // namespace

void asm_findblocks(AsmSeq& seq) {
  struct Open {
    std::int32_t line;
    std::int32_t branch;  // the last branch line of an .if
  };
  std::vector<Open> open;
  for (std::size_t i = 0; i < seq.lines.size(); ++i) {
    AsmLine& line = seq.lines[i];
    line.code = static_cast<std::uint32_t>(asm_code(line.text).size());
    line.block = block_of(line.text);
    const auto index = static_cast<std::int32_t>(i);
    const AsmBlock top = open.empty() ? BLOCK_NONE : seq.lines[open.back().line].block;
    switch (line.block) {
      case BLOCK_REPT:
      case BLOCK_FOR:
      case BLOCK_IF:
      case BLOCK_MACRO:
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
      case BLOCK_NONE:
        break;
    }
  }
}
