/*
 * Reads a label file in blocks, cuts it into lines and appends a Symbol for each label line. The
 * state of the current line lives outside the block loop, so a line or a CR LF pair may be split
 * between two reads. Each finished line goes through parse_line, whose verdict decides whether it
 * is ignored, stored or counted as skipped.
 */
#include "label_file_reader.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "../platform/charclass.h"
#include "../platform/files.h"

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

enum class LineKind { blank, label, other };

// Reads "al [C:]ADDR .name" (see the header); on a label line sets `address`
// and `name`.
LineKind parse_line(std::string_view line, std::uint32_t* address, std::string_view* name) {
  std::string_view rest = skip_blanks(line);
  while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return LineKind::blank;
  if (!rest.starts_with("al")) return LineKind::other;
  rest.remove_prefix(2);
  // Without this check a word that merely starts with "al", such as "also", would pass as the
  // keyword.
  if (rest.empty() || !is_blank(rest.front())) return LineKind::other;
  rest = skip_blanks(rest);
  if (rest.starts_with("C:") || rest.starts_with("c:")) rest.remove_prefix(2);
  std::uint32_t value = 0;
  std::size_t digits = 0;
  while (digits < rest.size() && hex_digit_value(rest[digits]) >= 0) {
    // Each digit moves the earlier ones up four bits: "80D" gives 0x8, 0x80, 0x80D. Beyond eight
    // digits the top bits fall off, which the digit count below turns into a rejection.
    value = value << 4 | static_cast<std::uint32_t>(hex_digit_value(rest[digits]));
    ++digits;
  }
  if (digits == 0 || digits > 8) return LineKind::other;
  rest.remove_prefix(digits);
  // A run of digits that stops at another character, as in "08G0", is no address.
  if (rest.empty() || !is_blank(rest.front())) return LineKind::other;
  rest = skip_blanks(rest);
  if (rest.size() < 2 || rest.front() != '.') return LineKind::other;
  rest.remove_prefix(1);
  for (char c : rest) {
    // Where char is signed, 8-bit bytes are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c < 0x21 || c > 0x7E) return LineKind::other;  // blanks, control and 8-bit bytes
  }
  *address = value;
  *name = rest;
  return LineKind::label;
}
}  // namespace

int labels_readfile(const char* path, SymbolFile* file, int* skipped) {
  if (skipped != nullptr) *skipped = 0;
  FileHandle in(platform_fopen_read(path, "rb"));
  if (in == nullptr) return -1;

  int labels = 0;
  int others = 0;
  std::string line;
  std::string name;  // the terminated copy symbols_addsym takes
  auto finish_line = [&] {
    std::uint32_t address = 0;
    std::string_view found;
    switch (parse_line(line, &address, &found)) {
      case LineKind::blank:
        break;
      case LineKind::label:
        name.assign(found);
        symbols_addsym(file, address, 0, name.c_str(), "", SYM_LABEL);
        ++labels;
        break;
      case LineKind::other:
        ++others;
        break;
    }
    // Cleared only now, because `found` points into `line` until the name is copied.
    line.clear();
  };

  // CR LF, CR and LF each end a line; a CR followed by LF ends only one.
  bool after_cr = false;
  bool in_line = false;  // characters since the last line end
  char block[65536];
  std::size_t count;
  while ((count = platform_fread(block, 1, sizeof block, in.get())) > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      char c = block[i];
      // In CR LF LF the first LF is swallowed and the flag reset, so the second LF ends a line of
      // its own.
      if (c == '\n' && after_cr) {
        after_cr = false;
        continue;
      }
      after_cr = c == '\r';
      if (c == '\n' || c == '\r') {
        finish_line();
        in_line = false;
      } else {
        line.push_back(c);
        in_line = true;
      }
    }
  }
  // Tested before the last line is finished, so a line cut short by a failed read is never stored
  // as a label.
  if (platform_ferror(in.get())) return -2;
  // The last line counts even without a line end.
  if (in_line) finish_line();
  if (skipped != nullptr) *skipped = others;
  return labels;
}
