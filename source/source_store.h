// The source store: the assembler source as 65536 line records.
//
// mySourceLines holds lines 0 to mySource.lastLine; records above lastLine
// keep whatever they last held and are never read. SrcFileInit allocates the
// store once, before any other operation of the source model; memory that
// cannot be obtained ends the program with the platform's allocation error.
//
// The editing operations never read or write outside the 65536 records. A line
// number outside the range an operation accepts, or an insert into a full
// store, is refused: nothing in the store changes, and insert and delete give
// EDITOR_REFUSED, a value no successful call returns.
//
// Texts stored into a record's fields are cut to the field size (text_copy of
// platform/textcopy.h); a line is moved or copied as a whole record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../isa/instruction_tables.h"

constexpr std::int32_t SOURCE_LINES = 65536;    // records in the store
constexpr std::size_t SOURCE_MARKSIZE = 65536;  // one mark byte per 16-bit address
constexpr std::size_t SOURCE_LABELSIZE = 34;    // at most 33 characters
constexpr std::size_t SOURCE_OPERANDSIZE = 84;  // at most 83 characters
constexpr std::size_t SOURCE_COMMENTSIZE = 84;  // at most 83 characters
constexpr std::size_t SOURCE_STATUSSIZE = 84;   // myStatus: at most 83 characters
constexpr std::int32_t EDITOR_REFUSED = -2;

// A line's kind, read and assigned as a std::int32_t. It is held as its
// difference (exclusive or) from KIND_BLANK, so a record of zero bytes is a
// blank line: a store fresh from the system is blank without a write, and
// its pages come only when lines are first used. A value-initialised kind
// (SourceLine{}) is KIND_BLANK.
class SourceKind {
 public:
  SourceKind() = default;
  constexpr SourceKind(std::int32_t kind) : held_(kind ^ KIND_BLANK) {}
  constexpr operator std::int32_t() const { return held_ ^ KIND_BLANK; }

 private:
  std::int32_t held_;
};

struct SourceLine {
  std::uint16_t address;             // where the line's first byte lies in memory
  char label[SOURCE_LABELSIZE];      // without any colon, or empty
  SourceKind kind;                   // 0-255 opcode byte; KIND_NONE to KIND_VAR
  char operand[SOURCE_OPERANDSIZE];  // bare operand value, or empty
  char comment[SOURCE_COMMENTSIZE];  // from its ';' on; KIND_ERROR: the whole line
};

struct SourceState {
  std::int32_t currentLine;  // the reader leaves the last line it filled here
  std::int32_t lastLine;     // the store holds lastLine + 1 lines; -1 is empty
  std::int32_t cursorRow;    // view values of an editor view; nothing reads them
  std::int32_t topLine;
  std::int32_t cursorColumn;
};

struct EditorState {
  char fill[2];  // appended once per column position a formatter fills up
};

// Store and state, process-wide. The pointers are null, and lastLine is -1
// (an empty store), until SrcFileInit and again after SrcFileDeInit.
extern SourceLine* mySourceLines;  // SOURCE_LINES records
extern SourceState mySource;
extern unsigned char* destIsCode;   // SOURCE_MARKSIZE bytes
extern unsigned char* destIsLabel;  // SOURCE_MARKSIZE bytes

// Status text the file operations leave behind, each message replacing the
// last, cut to 83 characters. Initially " ".
extern char myStatus[SOURCE_STATUSSIZE];
// Initially " "; the text writer sets it to " " while it writes.
extern EditorState myEditor;

// Allocates destIsCode, destIsLabel and mySourceLines (in this order), then
// SrcFileClear. Called again, it keeps the blocks it has and clears them.
void SrcFileInit();

// Every record 0 to 65535 becomes a blank line (address 0, KIND_BLANK, empty
// texts), every mark byte 0; currentLine 0, lastLine 0, cursorColumn 0,
// topLine -5, cursorRow 5. The store then holds one blank line. Without a
// store (before SrcFileInit, after SrcFileDeInit) it does nothing.
void SrcFileClear();

// Releases the three blocks and leaves an empty store (lastLine -1). The
// program never calls it.
void SrcFileDeInit();

// Opens a line after line n (0 <= n <= lastLine): lines n+1 to lastLine move
// one place up, line n+1 becomes a copy of line n, lastLine grows by one.
// Returns n + 1. Refused (EDITOR_REFUSED) for n outside that range, on a full
// store (lastLine 65535) and without a store.
std::int32_t editorInsertLine(std::int32_t n);

// Removes line n (0 <= n <= lastLine): lines n+1 to lastLine move one place
// down, lastLine shrinks by one; the record at the old lastLine keeps its
// content. Returns n - 1 (so -1 for line 0). Deleting the only line leaves an
// empty store (lastLine -1). Refused (EDITOR_REFUSED) for n outside that range
// and without a store.
std::int32_t editorDeleteLine(std::int32_t n);

// Makes line n (0 <= n <= lastLine) a blank line: KIND_BLANK, empty texts, the
// address of line n - 1. Line 0, which has no line before it, keeps its own
// address. The line count does not change. Any other n changes nothing.
void editorOverwriteBlank(std::int32_t n);
