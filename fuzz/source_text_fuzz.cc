// Arbitrary bytes as a source file, read into a store that already holds a
// few lines, after a line the input picks; then the store written out and the
// written text read in again.
//
// Checked: every record keeps its texts inside their fields and a known kind;
// the reader inserts one line per line of the file (the last one included,
// even empty) right after line n, leaves the lines up to n as they were and
// moves the lines behind n up unchanged, leaves currentLine at the last line
// it filled and reports what it read; a line number outside the store reads
// nothing; the writer changes nothing in the store, restores the fill string
// and writes exactly one line per record; reading the written file gives one
// line per record and the final empty one.
//
// The last two bytes of the input, part of the file too, choose the number
// of lines already in the store (1 to 24) and the line to read after (-1 to
// that number, the two ends being no line of the store).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/textcopy.h"
#include "../source/line_parser.h"
#include "../source/source_store.h"
#include "../source/source_text.h"
#include "fuzz_support.h"

namespace {

// Lines of every kind the store may already hold.
const char* const kBackground[] = {
    "start: lda #$01 ; load",
    "        rts",
    "; a comment line",
    " .byte 1,2,3",
    "*=$0801",
    "value = 5",
    "",
    "junk ### !!",
    "        jmp (vector)",
    "loop    bne loop",
    " .macro",
    "        slo $10,x",
};

// A fresh store of `count` lines without clearing all 65536 records: lines
// above lastLine are never read.
void fill_store(int count) {
  mySource.lastLine = 0;
  mySource.currentLine = 0;
  editorOverwriteBlank(0);
  char text[PARSE_SLOTSIZE];
  for (int j = 0; j < count; ++j) {
    if (j > 0) editorInsertLine(j - 1);
    text_copy(text, kBackground[j % (sizeof kBackground / sizeof kBackground[0])]);
    parseMakeLine(text, j);
  }
}

void check_records() {
  for (std::int32_t j = 0; j <= mySource.lastLine; ++j) {
    const SourceLine& line = mySourceLines[j];
    FUZZ_CHECK(text_length(line.label, sizeof line.label) < sizeof line.label);
    FUZZ_CHECK(text_length(line.operand, sizeof line.operand) < sizeof line.operand);
    FUZZ_CHECK(text_length(line.comment, sizeof line.comment) < sizeof line.comment);
    const bool opcode = line.kind >= 0 && line.kind <= 255;
    FUZZ_CHECK(opcode || (line.kind >= KIND_NONE && line.kind <= KIND_VAR));
  }
}

// Whether myStatus holds `message` and the path, cut as the status is.
bool status_is(const std::string& message, const std::string& path) {
  return std::string(myStatus) == (message + path).substr(0, SOURCE_STATUSSIZE - 1);
}

std::vector<SourceLine> snapshot() {
  return std::vector<SourceLine>(mySourceLines, mySourceLines + mySource.lastLine + 1);
}

bool same_line(const SourceLine& a, const SourceLine& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // moved as whole records
}

std::size_t line_ends(const std::uint8_t* data, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += data[i] == '\n';
  return count;
}

// Reads `path` after line n of the store and checks what the reader did to
// the lines around it. Returns the number of lines inserted.
std::int32_t read_and_check(const std::string& path, std::int32_t n, std::size_t file_lines) {
  const std::vector<SourceLine> before = snapshot();
  const std::int32_t last_before = mySource.lastLine;
  const std::int32_t current_before = mySource.currentLine;
  const std::int32_t result = readAscii(path.c_str(), n);
  check_records();
  if (n < 0 || n > last_before) {
    FUZZ_CHECK(result == n);
    FUZZ_CHECK(status_is("error reading file:", path));
    FUZZ_CHECK(mySource.lastLine == last_before && mySource.currentLine == current_before);
    for (std::int32_t j = 0; j <= last_before; ++j)
      FUZZ_CHECK(same_line(mySourceLines[j], before[j]));
    return 0;
  }
  const std::int32_t inserted = result - n;
  const bool full = status_is("too many lines in ascii-file:", path);
  FUZZ_CHECK(full || status_is("entering ascii-file:", path));
  FUZZ_CHECK(full || inserted == static_cast<std::int32_t>(file_lines));
  FUZZ_CHECK(mySource.lastLine == last_before + inserted);
  if (inserted > 0) FUZZ_CHECK(mySource.currentLine == result);
  for (std::int32_t j = 0; j <= n; ++j) FUZZ_CHECK(same_line(mySourceLines[j], before[j]));
  for (std::int32_t j = n + 1; j <= last_before; ++j)
    FUZZ_CHECK(same_line(mySourceLines[j + inserted], before[j]));
  return inserted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    fuzz_trap_exits();
    SrcFileInit();
    ready = true;
  }
  const std::string input = fuzz_scratch_file("input.s", data, size);
  const std::string output = fuzz_scratch_path("output.s");
  if (input.empty()) return 0;
  const int background = 1 + (size > 0 ? data[size - 1] % 24 : 0);
  const std::int32_t n = (size > 1 ? data[size - 2] % (background + 2) : 1) - 1;
  try {
    fill_store(background);
    read_and_check(input, n, line_ends(data, size) + 1);

    // The writer leaves the store and the fill string as they were, and
    // writes one line, ended by a line feed, per record.
    const std::vector<SourceLine> before = snapshot();
    text_copy(myEditor.fill, "#");
    FUZZ_CHECK(writeAscii(output.c_str()) == 0);
    FUZZ_CHECK(status_is("writing ascii-file:", output));
    FUZZ_CHECK(std::string(myEditor.fill) == "#");
    text_copy(myEditor.fill, " ");
    const std::vector<SourceLine> after = snapshot();
    FUZZ_CHECK(after.size() == before.size());
    for (std::size_t j = 0; j < after.size(); ++j) FUZZ_CHECK(same_line(after[j], before[j]));
    const std::string written = fuzz_read_file(output);
    const std::int32_t records = mySource.lastLine + 1;
    FUZZ_CHECK(line_ends(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()) ==
               static_cast<std::size_t>(records));
    FUZZ_CHECK(!written.empty() && written.back() == '\n');

    // Read back into a store of one line: one line per record, then
    // the empty line after the last line feed.
    fill_store(1);
    const std::int32_t lines = read_and_check(output, 0, static_cast<std::size_t>(records) + 1);
    if (records < SOURCE_LINES - 1) FUZZ_CHECK(lines == records + 1);
    FUZZ_CHECK(mySourceLines[mySource.lastLine].kind == KIND_BLANK);
  } catch (const FuzzExit&) {
    __builtin_trap();  // reading and writing never end the program
  }
  return 0;
}
