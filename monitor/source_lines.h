// Source lines: which line of which source file gave the bytes at an
// address, read from the debug data that assemblers and linkers write, and
// the text of those lines.
//
// Three forms are read, told apart by their content:
//   - the XML debug file of redod-asm --debug-info (root element
//     C64debugger): the rows of every Block of every Segment,
//     "START,END,FILE_IDX,LINE1,COL1,LINE2,COL2", with the files of Sources;
//   - an ACME report (acme -r): "; ******** Source: FILE" opens a file's
//     lines, "LINE  ADDR BYTES  TEXT" gives a line's first address and its
//     bytes in hexadecimal, cut to eight bytes and "..." when longer (a cut
//     line then reaches to the next address the report gives, at most 256
//     bytes on);
//   - an ld65 debug file (ld65 --dbgfile, first line "version\tmajor=2"):
//     its line records joined through their spans and segments to
//     addresses; only objects assembled with ca65 -g have line spans.
// Lines end with LF, CR LF or CR. A number that does not fit, a row that
// names a file or span the data does not hold, or a row whose range runs
// past FFFF is left out and counted as skipped; nothing in the input ends
// the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes FIRST..LAST (inclusive) came from line LINE of file FILE (an
// index into SourceLines::files). `rank` orders rows that cover one
// address: the lower wins (an ld65 macro body line ranks below the line
// that called the macro, so an address names the call, as ca65's listing
// does).
struct SourceSpan {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  std::int32_t file = 0;
  std::int32_t line = 0;  // 1-based
  std::uint8_t rank = 0;
};

enum class SourceForm : std::uint8_t { none, debugfile, acme_report, ld65_dbgfile };

struct SourceLines {
  SourceForm form = SourceForm::none;
  std::string path;                // the debug file, as named
  std::vector<std::string> files;  // source names as the data gives them
  std::vector<SourceSpan> spans;   // sorted by first, then rank, then length
  std::size_t skipped = 0;         // rows left out (see the header comment)
  // The debug file's Breakpoints rows ("SEGMENT,ADDRESS,ARGUMENT"): their
  // addresses, in file order.
  std::vector<std::uint16_t> breaks;
  // ld65: the files that have line records but no line spans (their
  // objects were assembled without ca65 -g).
  std::vector<std::string> unspanned;
  // For each address from best_base on, the index of the row srclines_at
  // gives; -1 for none. It spans the lowest to the highest address of the
  // rows.
  std::uint32_t best_base = 0;
  std::vector<std::int32_t> best;
  // The text of each file once read: its lines (without their ends); an
  // empty entry in `read` false is not read yet, one with `found` false
  // could not be read.
  struct Text {
    bool read = false;
    bool found = false;
    std::string opened;  // the path it was read from
    std::vector<std::string> lines;
  };
  std::vector<Text> texts;
};

// The form's name as messages give it: "debug file", "ACME report", "ld65
// debug file".
const char* srclines_formname(SourceForm form);

// Replaces `out` with the source lines of `text`, whose form is told from
// its content, and names them from `path`. 0; -1 when the text is of none
// of the three forms (then `out` is left empty, with form none).
int srclines_parse(std::string_view text, const std::string& path, SourceLines* out);

// The row that covers `address`: of those that do, the one of lowest rank,
// then the one that begins last (the narrowest, for nested rows). Null when
// none does.
const SourceSpan* srclines_at(const SourceLines& lines, std::uint32_t address);

// The file of `name`: one named so exactly, else the one whose name ends in
// "/" + name, else the one whose last part (after the last '/') is `name`
// (the first of each in the order of files). -1 for none.
int srclines_findfile(const SourceLines& lines, std::string_view name);

// The lowest first address of the rows of FILE:LINE, among those of the
// lowest rank. 0 and *address set; -1 when no row has that line.
int srclines_lineaddress(const SourceLines& lines, int file, int line, std::uint16_t* address);

// The first line after `line` of `file` that has a row, or 0 for none.
int srclines_nextline(const SourceLines& lines, int file, int line);

// The text of line `line` of `file`, read (once) from the file named
// relative to the debug file's folder, or when not there, to the working
// directory (an absolute name as it is). True and *text set; false when the
// file cannot be read or has no such line. Lines end with LF, CR LF or CR;
// a line holds any bytes.
bool srclines_text(SourceLines& lines, int file, int line, std::string* text);
// The number of lines of `file`'s text, reading it as srclines_text does;
// -1 when it cannot be read.
long srclines_linecount(SourceLines& lines, int file);

// "break ADDR" lines of a label file (the monitor's own command, which a
// label file may hold beside its "al" lines): blanks, "break" in either
// case, blanks, an address of 1 to 4 hexadecimal digits, with an optional
// "C:", "$" or "C:$" in front, and blanks to the end of the line. Appends the
// address of each such line in `text` to `addresses` and returns how many.
std::size_t srclines_breaklines(std::string_view text, std::vector<std::uint16_t>* addresses);
