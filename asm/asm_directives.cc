/*
 * Carries out the directives that write data, reserve space, read files, define names or jump.
 * asm_finddirective picks a table row by name, and the row's handler parses the rest of the line
 * with a cursor of its own. Data handlers collect their bytes in a string and write them only once
 * the whole list is read, so a list that can't be parsed writes nothing. Handlers return 0, -1
 * after an error, or a DIRECTIVE_ code that changes the flow; for a jump, the destination is left
 * in the state.
 */
#include "asm_directives.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/files.h"
#include "asm_assemble.h"
#include "asm_diag.h"
#include "asm_expr.h"
#include "asm_passes.h"
#include "asm_petscii.h"
#include "asm_reader.h"
#include "asm_symbols.h"

namespace {
// Also moves the cursor past blanks, which callers rely on: after a false answer, c.text[c.pos] is
// the next character that counts, and an error at c.pos names it.
bool at_end(AsmCursor& c) {
  asm_skipspace(c);
  return asm_atend(c);
}

int expect_end(AsmCursor& c) {
  if (at_end(c)) return 0;
  return asm_error(c.state, c.line, c.pos, "unexpected text after the arguments");
}

AsmCursor cursor_after(AsmDirectiveCall& d) { return AsmCursor{d.state, d.line, d.code, d.after}; }

// Reads the items of a list, one value at a time, calling `item` for each.
// At least one item; no trailing comma.
template <typename Item>
int list(AsmDirectiveCall& d, AsmCursor& c, Item item) {
  // An empty list is reported at the directive, since there is no argument to point at.
  if (at_end(c)) return asm_error(d.state, d.line, d.at, "expected at least one argument");
  for (;;) {
    asm_skipspace(c);
    // The item must move the cursor past what it reads. A failure ends the list at once, as the
    // rest could not be told apart reliably.
    if (item(c) != 0) return -1;
    asm_skipspace(c);
    if (asm_atend(c)) return 0;
    if (c.text[c.pos] != ',') return asm_error(d.state, d.line, c.pos, "',' expected");
    // The end is not tested after a comma, so in "1,2," the item function is called once more at
    // the end of the line and reports the missing expression there.
    ++c.pos;
  }
}

// A lone string item: its bytes. False when the item is not a lone string.
bool string_item(AsmCursor& c, std::string* out, int* result) {
  if (asm_atend(c) || c.text[c.pos] != '"') return false;
  const std::size_t length = asm_stringlength(c.text, c.pos);
  if (length == 0) return false;
  // Looks ahead on a copy. In "a"-"b" the string is followed by an operator, so the function
  // returns false with the caller's cursor unmoved, and text_item reads the whole as an
  // expression.
  AsmCursor probe = c;
  probe.pos += length;
  asm_skipspace(probe);
  if (!asm_atend(probe) && probe.text[probe.pos] != ',') return false;
  const std::string_view body = c.text.substr(c.pos + 1, length - 2);
  *result = 0;
  for (std::size_t i = 0; i < body.size();) {
    const std::size_t at = i;
    std::uint8_t byte;
    // asm_charbyte moves i past the character, hence the copy in at, which lets an error name its
    // start. The 1 added to the column is for the opening quote.
    if (asm_charbyte(body, i, c.state.options.petscii, &byte) != 0) {
      *result = asm_error(c.state, c.line, c.pos + 1 + at, "no PETSCII code for this character");
      break;
    }
    out->push_back(static_cast<char>(byte));
  }
  c.pos = probe.pos;
  return true;
}

// A value as the bytes a text directive gives for it.
int value_bytes(AsmCursor& c, std::size_t at, const AsmValue& v, std::string* out) {
  // The width decides how many bytes come out, not just the value: $0041 gives 41 00, while
  // $0001+0 is a plain number and gives 01. An address takes two bytes only above $FF.
  std::size_t count = 1;
  if (v.width == ASM_WIDTH_INT) {
    // A value not yet known is let through, because its number means nothing so far.
    if (v.known && v.value > 0xFF)
      return asm_error(c.state, c.line, at, "too large for a byte: " + std::to_string(v.value));
  } else if (v.width == ASM_WIDTH_ADDRESS) {
    count = v.value > 0xFF ? 2 : 1;
  } else {
    count = v.width;
  }
  // Low byte first. Only two bytes come from the value, and a wider literal is filled up with
  // zeros.
  for (std::size_t i = 0; i < count; ++i)
    out->push_back(i < 2 ? static_cast<char>(v.value >> (8 * i)) : '\0');
  return 0;
}

int text_item(AsmCursor& c, std::string* out) {
  int result = 0;
  if (string_item(c, out, &result)) return result;
  const std::size_t at = c.pos;
  AsmValue v;
  if (asm_expr(c, &v) != 0) return -1;
  return value_bytes(c, at, v, out);
}

int text_items(AsmDirectiveCall& d, AsmCursor& c, std::string* out) {
  return list(d, c, [&](AsmCursor& cur) { return text_item(cur, out); });
}

int emit_all(AsmDirectiveCall& d, std::string_view bytes) {
  for (const char b : bytes) {
    asm_emit(d.state, d.line, d.at, static_cast<std::uint8_t>(b));
  }
  // Tells whether the pass has gone past $FFFF, not whether this call did: the flag is not cleared
  // here, so later data fails too.
  return d.state.pastEnd ? -1 : 0;
}

// Bytes of a list of values, each at most `limit`, or at most $FF when
// `literals` and it is a $ or % literal.
int bytes_of(AsmDirectiveCall& d, std::uint16_t limit, bool literals, const char* what) {
  AsmCursor c = cursor_after(d);
  std::string bytes;
  // A value out of range still takes its byte, so that later addresses do
  // not move on its account.
  bool tooLarge = false;
  const int r = list(d, c, [&](AsmCursor& cur) {
    const std::size_t at = cur.pos;
    AsmValue v;
    if (asm_expr(cur, &v) != 0) return -1;
    // A literal is whatever has a width of its own, neither plain number nor address. This is why
    // .char $80 passes with a limit of $FF while .char 128 fails at $7F.
    const bool literal = v.width != ASM_WIDTH_INT && v.width != ASM_WIDTH_ADDRESS;
    if (v.known && v.value > (literals && literal ? 0xFF : limit)) {
      asm_error(d.state, d.line, at,
                std::string("too large for a ") + what + ": " + std::to_string(v.value));
      tooLarge = true;
    }
    // Keeps the low byte. In .byte 1,256,300,4 two errors are reported, yet 01 00 2C 04 is written
    // and the address moves by four.
    bytes.push_back(static_cast<char>(v.value));
    return 0;
  });
  if (r != 0) return -1;
  // emit_all stands first so that it runs even when a value was too large.
  if (emit_all(d, bytes) != 0 || tooLarge) return -1;
  return 0;
}

int do_byte(AsmDirectiveCall& d) { return bytes_of(d, 0xFF, false, "byte"); }
int do_char(AsmDirectiveCall& d) { return bytes_of(d, 0x7F, true, "signed byte"); }

int words(AsmDirectiveCall& d, std::uint16_t minus) {
  AsmCursor c = cursor_after(d);
  std::string bytes;
  const int r = list(d, c, [&](AsmCursor& cur) {
    AsmValue v;
    if (asm_expr(cur, &v) != 0) return -1;
    // Wraps in 16 bits. For .rta, minus is 1, because the RTS instruction adds one to the address
    // it pulls: $1234 is stored as 33 12.
    const auto value = static_cast<std::uint16_t>(v.value - minus);
    bytes.push_back(static_cast<char>(value));
    bytes.push_back(static_cast<char>(value >> 8));
    return 0;
  });
  if (r != 0) return -1;
  return emit_all(d, bytes);
}

int do_word(AsmDirectiveCall& d) { return words(d, 0); }
int do_rta(AsmDirectiveCall& d) { return words(d, 1); }

int do_text(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  std::string bytes;
  if (text_items(d, c, &bytes) != 0) return -1;
  return emit_all(d, bytes);
}

int do_null(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  std::string bytes;
  if (text_items(d, c, &bytes) != 0) return -1;
  // Checked before the terminator is added, which the search would otherwise find. A zero inside
  // the text would end it early for a reader.
  if (bytes.find('\0') != std::string::npos)
    return asm_error(d.state, d.line, d.after, "a zero byte in '.null' text");
  bytes.push_back('\0');
  return emit_all(d, bytes);
}

int do_ptext(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  std::string bytes;
  if (text_items(d, c, &bytes) != 0) return -1;
  // The count in front is a single byte and leaves itself out: "ab" becomes 02 61 62.
  if (bytes.size() > 0xFF)
    return asm_error(d.state, d.line, d.after, "'.ptext' text longer than 255 bytes");
  bytes.insert(bytes.begin(), static_cast<char>(bytes.size()));
  return emit_all(d, bytes);
}

int do_shift(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  std::string bytes;
  if (text_items(d, c, &bytes) != 0) return -1;
  // Needed before back(), which must not be called on an empty string; .shift "" gets here without
  // bytes.
  if (bytes.empty()) return asm_error(d.state, d.line, d.at, "at least one byte is needed");
  for (const char b : bytes) {
    // Bit 7 marks the last byte, so no byte may have it set beforehand: "ab" becomes 61 E2.
    if ((static_cast<std::uint8_t>(b) & 0x80) != 0)
      return asm_error(d.state, d.line, d.after, "a byte of '.shift' text has bit 7 set");
  }
  bytes.back() = static_cast<char>(bytes.back() | 0x80);
  return emit_all(d, bytes);
}

// The bytes of an optional fill value after a ',': empty for none.
int fill_pattern(AsmDirectiveCall& d, AsmCursor& c, std::string* pattern, bool* given) {
  *given = false;
  if (at_end(c)) return 0;
  if (c.text[c.pos] != ',') return asm_error(d.state, d.line, c.pos, "',' expected");
  ++c.pos;
  asm_skipspace(c);
  *given = true;
  if (text_item(c, pattern) != 0) return -1;
  return expect_end(c);
}

int fill_bytes(AsmDirectiveCall& d, std::uint32_t count, const std::string& pattern, bool given) {
  // Without a pattern the space is only reserved: the program counter moves and nothing is
  // written. An empty pattern, as from "", must go this way too, or the loop below would divide by
  // zero.
  if (!given || pattern.empty()) {
    d.state.pc = std::min<std::int32_t>(d.state.pc + static_cast<std::int32_t>(count), ASM_PCLIMIT);
    // $10000 itself is allowed, since it means that the last byte used is $FFFF. The flag keeps
    // the error from being repeated.
    if (d.state.pc > 0x10000 && !d.state.pastEnd) {
      d.state.pastEnd = true;
      return asm_error(d.state, d.line, d.at, "code past $FFFF");
    }
    return 0;
  }
  // The pattern starts over when it runs out and may be cut short: .fill 3,$0041 writes 41 00 41.
  for (std::uint32_t i = 0; i < count; ++i)
    asm_emit(d.state, d.line, d.at, static_cast<std::uint8_t>(pattern[i % pattern.size()]));
  return d.state.pastEnd ? -1 : 0;
}

int do_fill(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  if (at_end(c)) return asm_error(d.state, d.line, d.at, "expected at least one argument");
  AsmValue count;
  if (asm_expr(c, &count) != 0) return -1;
  std::string pattern;
  bool given;
  if (fill_pattern(d, c, &pattern, &given) != 0) return -1;
  // As in the reference, a count without a value yet fills nothing in this
  // pass, as a .rept runs no round.
  return fill_bytes(d, count.known ? count.value : 0, pattern, given);
}

int do_align(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  if (at_end(c)) return asm_error(d.state, d.line, d.at, "expected at least one argument");
  const std::size_t at = c.pos;
  AsmValue unit;
  if (asm_expr(c, &unit) != 0) return -1;
  // Only a known zero is an error. A zero that stands for a value not known yet gets past here and
  // is caught below, before the division.
  if (unit.known && unit.value == 0)
    return asm_error(d.state, d.line, at, "zero value not allowed");
  std::string pattern;
  bool given;
  if (fill_pattern(d, c, &pattern, &given) != 0) return -1;
  if (unit.value == 0) return 0;
  const auto pc = static_cast<std::uint32_t>(d.state.pc);
  // The outer remainder turns a full unit into none: with a unit of 4, $1002 needs 4-2 = 2 bytes,
  // while $1004 gives 4-0 = 4 and so 0.
  const std::uint32_t count = (unit.value - pc % unit.value) % unit.value;
  return fill_bytes(d, count, pattern, given);
}

// The bytes of a .binary that matter: it skips at most $FFFF bytes and
// writes at most $10000, and one more byte shows the write to go past $FFFF.
constexpr std::size_t kBinaryPrefix = 0xFFFF + 0x10000 + 1;

// The first kBinaryPrefix bytes of the file at `path`, as a file of
// state.files (one read before, whole or not, serves): so that a .binary of
// a huge file reads no more than it can use. -1 with the reason in
// `problem`.
int read_prefix(AsmState& state, const std::string& path, std::string* problem) {
  for (std::size_t i = 0; i < state.files.size(); ++i)
    if (state.files[i].path == path) return static_cast<int>(i);
  // Cleared so that a value left from an earlier call is not taken for the reason; still 0 after a
  // failure, it selects the fixed text.
  errno = 0;
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  if (!file) {
    *problem = errno != 0 ? std::strerror(errno) : "not a regular file";
    return -1;
  }
  std::string text(kBinaryPrefix, '\0');
  const std::size_t got = platform_fread(text.data(), 1, text.size(), file.get());
  if (platform_ferror(file.get())) {
    *problem = std::strerror(errno != 0 ? errno : EIO);
    return -1;
  }
  // A short read is the usual case, as the buffer has the largest size that can matter.
  text.resize(got);
  return asm_addfile(state, path, path, std::move(text), false);
}

// The file name argument of .include and .binary, and the file found for it:
// beside the file that names it, then in each -I folder.
int file_argument(AsmDirectiveCall& d, AsmCursor& c, bool withLines, int* file) {
  asm_skipspace(c);
  const std::size_t at = c.pos;
  const std::size_t length =
      asm_atend(c) || c.text[c.pos] != '"' ? 0 : asm_stringlength(c.text, c.pos);
  // The length counts both quotes, so even an empty name has 2; less means that there is no
  // complete string.
  if (length < 2) return asm_error(d.state, d.line, at, "a file name in double quotes is expected");
  const std::string name(c.text.substr(c.pos + 1, length - 2));
  c.pos += length;
  namespace fs = std::filesystem;
  std::vector<std::string> candidates;
  if (fs::path(name).is_absolute()) {
    candidates.push_back(name);
  } else {
    // Relative names start from the folder of the file holding this line, which inside an included
    // file is not that of the main source.
    const AsmFile& from = d.state.files[static_cast<std::size_t>(d.line.file)];
    const fs::path dir = fs::path(from.path).parent_path();
    candidates.push_back(dir.empty() ? name : (dir / name).string());
    for (const std::string& folder : d.state.options.includes)
      candidates.push_back((fs::path(folder) / name).string());
  }
  std::string problem;
  // The first file that opens wins. If none does, the message gives the reason for the last
  // candidate tried.
  for (const std::string& path : candidates) {
    *file = withLines ? asm_readfile(d.state, path, path, true, &problem)
                      : read_prefix(d.state, path, &problem);
    if (*file >= 0) {
      auto& deps = d.state.dependencies;
      // Listed once, although the same line is carried out in each pass and several lines may name
      // one file.
      if (std::find(deps.begin(), deps.end(), path) == deps.end()) deps.push_back(path);
      return 0;
    }
  }
  return asm_error(d.state, d.line, at, "can't open file '" + name + "': " + problem);
}

int do_include(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  int file;
  if (file_argument(d, c, true, &file) != 0 || expect_end(c) != 0) return -1;
  return asm_include(d.state, d.line, d.at, file);
}

int do_binary(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  int file;
  if (file_argument(d, c, false, &file) != 0) return -1;
  AsmValue skip{0, ASM_WIDTH_INT, true};
  AsmValue length{0, ASM_WIDTH_INT, true};
  // Tells an explicit length of 0, which writes nothing, from no length, which takes all the rest:
  // ,2,4 skips two bytes and writes the next four.
  bool hasLength = false;
  if (!at_end(c) && c.text[c.pos] == ',') {
    ++c.pos;
    if (asm_expr(c, &skip) != 0) return -1;
    if (!at_end(c) && c.text[c.pos] == ',') {
      ++c.pos;
      if (asm_expr(c, &length) != 0) return -1;
      hasLength = true;
    }
  }
  if (expect_end(c) != 0) return -1;
  const std::string_view text = asm_filebytes(d.state.files[static_cast<std::size_t>(file)]);
  // As in the reference, an offset or length beyond the end takes what is
  // there.
  std::string_view bytes = text.substr(std::min<std::size_t>(skip.value, text.size()));
  if (hasLength) bytes = bytes.substr(0, length.value);
  return emit_all(d, bytes);
}

int do_end(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  if (expect_end(c) != 0) return -1;
  // The reference stops at '.end' and then misses the block's closer.
  if (!d.state.openBlocks.empty()) {
    // Reported at the block's opening line. The result is still DIRECTIVE_END, so the assembly
    // stops there; the error itself is kept in state.failed.
    asm_error_at(d.state, d.state.openBlocks.back(),
                 "'.end' inside a block: its closing directive is not found");
    return DIRECTIVE_END;
  }
  if (d.state.macroDepth > 0) return asm_error(d.state, d.line, d.at, "'.end' inside a macro");
  return DIRECTIVE_END;
}

int do_var(AsmDirectiveCall& d) {
  if (d.head.label.empty()) return asm_error(d.state, d.line, d.at, "label required");
  AsmCursor c = cursor_after(d);
  AsmValue v;
  // The value is worked out before the name is redefined, so v .var v+1 reads the old v: 1 becomes
  // 2.
  if (asm_expr(c, &v) != 0 || expect_end(c) != 0) return -1;
  return asm_define(d.state, d.line, d.head.labelColumn, d.head.label, ASM_SYM_VAR, v) < 0 ? -1 : 0;
}

int do_lbl(AsmDirectiveCall& d) {
  if (d.head.label.empty()) return asm_error(d.state, d.line, d.at, "label required");
  AsmCursor c = cursor_after(d);
  if (expect_end(c) != 0) return -1;
  const std::int32_t index =
      asm_define(d.state, d.line, d.head.labelColumn, d.head.label, ASM_SYM_LBL, AsmValue{});
  if (index < 0) return -1;
  AsmSymbol& symbol = d.state.symbols[static_cast<std::size_t>(index)];
  // The symbol keeps its slot in jumpTargets, so assembling the line again overwrites the slot,
  // with the jump count back at 0, and does not add another.
  if (symbol.jumpTarget < 0) {
    symbol.jumpTarget = static_cast<std::int32_t>(d.state.jumpTargets.size());
    d.state.jumpTargets.emplace_back();
  }
  d.state.jumpTargets[static_cast<std::size_t>(symbol.jumpTarget)] =
      AsmState::JumpTarget{&d.seq, d.index, 0};
  return 0;
}

int do_goto(AsmDirectiveCall& d) {
  AsmCursor c = cursor_after(d);
  asm_skipspace(c);
  const std::size_t at = c.pos;
  const std::string_view name = asm_readname(c);
  if (name.empty()) return asm_error(d.state, d.line, at, "a .lbl name is expected");
  if (expect_end(c) != 0) return -1;
  const std::int32_t index = asm_findsymbol(d.state, name);
  // The label must already have been passed in this pass, so a jump can only go back. One known
  // from an earlier pass is refused, as its stored place belongs to that pass.
  if (index < 0 || d.state.symbols[static_cast<std::size_t>(index)].definedPass != d.state.pass)
    return asm_error(d.state, d.line, at, "not defined .lbl '" + std::string(name) + "'");
  AsmSymbol& symbol = d.state.symbols[static_cast<std::size_t>(index)];
  // Must come before the slot is used, since it is do_lbl that gives a symbol its index into
  // jumpTargets.
  if (symbol.kind != ASM_SYM_LBL)
    return asm_error(d.state, d.line, at, "'" + std::string(name) + "' is not a .lbl");
  AsmState::JumpTarget& target = d.state.jumpTargets[static_cast<std::size_t>(symbol.jumpTarget)];
  // Jumps are counted per label, not per .goto, so several jumps to one label share the limit that
  // ends an endless loop.
  if (++target.jumps >= ASM_MAXITERATIONS)
    return asm_error(d.state, d.line, d.at, "more than 65536 iterations");
  d.state.gotoSeq = target.seq;
  d.state.gotoLine = target.lineIndex;
  return DIRECTIVE_GOTO;
}

// Having a row for these names gives a message with the reason, where a name missing from the
// table would only be unknown.
int do_wide(AsmDirectiveCall& d) {
  return asm_error(d.state, d.line, d.at, "values above 16 bits are not part of this dialect");
}

int do_offs(AsmDirectiveCall& d) {
  return asm_error(d.state, d.line, d.at, "'.offs' is not part of this dialect");
}

// clang-format off
constexpr AsmDirective kDirectives[] = {
  {"byte",    DEFINES_PC,     do_byte},
  {"word",    DEFINES_PC,     do_word},
  {"addr",    DEFINES_PC,     do_word},
  {"rta",     DEFINES_PC,     do_rta},
  {"char",    DEFINES_PC,     do_char},
  {"text",    DEFINES_PC,     do_text},
  {"null",    DEFINES_PC,     do_null},
  {"ptext",   DEFINES_PC,     do_ptext},
  {"shift",   DEFINES_PC,     do_shift},
  {"fill",    DEFINES_PC,     do_fill},
  {"align",   DEFINES_PC,     do_align},
  {"include", DEFINES_PC,     do_include},
  {"binary",  DEFINES_PC,     do_binary},
  {"end",     DEFINES_PC,     do_end},
  {"var",     DEFINES_ITSELF, do_var},
  {"lbl",     DEFINES_ITSELF, do_lbl},
  {"goto",    DEFINES_PC,     do_goto},
  {"long",    DEFINES_PC,     do_wide},
  {"dword",   DEFINES_PC,     do_wide},
  {"offs",    DEFINES_PC,     do_offs},
};
// clang-format on
}  // namespace

// Returns a pointer into the constant table, valid for the whole run, or null for a name it does
// not have.
const AsmDirective* asm_finddirective(std::string_view word) {
  for (const AsmDirective& row : kDirectives) {
    if (asm_sameword(word, row.name)) return &row;
  }
  return nullptr;
}
