#include "source_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "../isa/instruction_tables.h"
#include "../platform/charclass.h"
#include "../platform/files.h"
#include "../platform/textcopy.h"
#include "line_parser.h"
#include "source_store.h"

namespace {

constexpr int kFormatMax = static_cast<int>(FORMAT_TEXTSIZE) - 1;

void set_status(std::string_view message, const char* path) {
  text_copy(myStatus, message);
  text_append(myStatus, path);
}

const SourceLine* line_at(std::int32_t j) {
  if (mySourceLines == nullptr || j < 0 || j >= SOURCE_LINES) return nullptr;
  return &mySourceLines[j];
}

bool is_opcode(std::int32_t kind) { return kind >= 0 && kind < static_cast<int>(OPCODE_COUNT); }

// A column text being built, never longer than kFormatMax characters (the
// formatters' limit), unterminated until the formatter finishes it.
struct Column {
  char* text;
  int used;
};

void put(Column& column, std::string_view part) {
  const std::size_t room = static_cast<std::size_t>(kFormatMax - column.used);
  const std::size_t n = part.size() < room ? part.size() : room;
  if (n == 0) return;  // an empty view may have no data at all
  std::memcpy(column.text + column.used, part.data(), n);
  column.used += static_cast<int>(n);
}

// Appends `count` fill strings, as far as the column has room.
void pad(Column& column, int count, std::string_view fill) {
  if (count <= 0 || fill.empty()) return;
  if (fill.size() == 1) {  // the usual case: one character, one memset
    const int room = kFormatMax - column.used;
    const int n = count < room ? count : room;
    std::memset(column.text + column.used, fill[0], static_cast<std::size_t>(n));
    column.used += n;
    return;
  }
  for (int i = 0; i < count && column.used < kFormatMax; ++i) put(column, fill);
}

// What the operand column shows for an instruction of each mode, as
// myAdrmodes describes it: a mode of width 0 stands for itself, by its fixed
// text alone ("A", or nothing); every other mode puts the operand between its
// prefix and suffix. AM_NONE, which no opcode has, shows the bare operand.
struct OperandShape {
  std::string_view prefix;
  bool operand;
  std::string_view suffix;
};

OperandShape operand_shape(std::uint8_t mode) {
  if (mode >= ADRMODE_COUNT || mode == AM_NONE) return {"", true, ""};
  const AdrmodeEntry& entry = myAdrmodes[mode];
  if (entry.width == 0) return {text_view(entry.fixedText), false, ""};
  return {text_view(entry.prefix), true, text_view(entry.suffix)};
}

bool kind_shows_operand(std::int32_t kind) {
  switch (kind) {
    case KIND_LABEL:
    case KIND_ORIGIN:
    case KIND_ASSIGN:
    case KIND_BYTE:
    case KIND_WORD:
    case KIND_FOR:
    case KIND_REPT:
    case KIND_IF:
    case KIND_GOTO:
    case KIND_VAR:
      return true;
    default:
      return false;
  }
}

// The column builders behind the formatters and the writer. Each fills
// `column` from line record `line`, padding with `fill`.

void label_column(Column& column, const SourceLine& line, int w, std::string_view fill) {
  const std::string_view label = text_view(line.label);
  put(column, label);
  pad(column, w - static_cast<int>(label.size()), fill);
}

void label2_column(Column& column, const SourceLine& line, int w, std::string_view fill) {
  const std::string_view label = text_view(line.label);
  if (label.empty()) {
    put(column, " ");
  } else {
    put(column, label);
    put(column, ":");
  }
  pad(column, w - static_cast<int>(label.size()), fill);
}

void opcode_column(Column& column, const SourceLine& line, int w, std::string_view fill) {
  const std::int32_t kind = line.kind;
  std::string_view marks;
  std::string_view name;
  if (is_opcode(kind)) {
    const OpcodeEntry& op = myOpcodes[kind];
    marks = op.opclass == OPC_UNDOCUMENTED ? "*" : op.opclass == OPC_JAM ? "**" : "";
    name = text_view(op.mnemonic);
  } else if (kind == KIND_ORIGIN) {
    name = "*=";
  } else if (kind == KIND_ASSIGN) {
    name = "=";
  } else if (kind != KIND_LABEL) {
    marks = ".";
    if (kind >= KIND_NONE && kind <= KIND_VAR) name = text_view(myPseudoOps[kind - KIND_NONE].name);
  }
  pad(column, w - static_cast<int>(marks.size() + name.size()), fill);
  put(column, marks);
  put(column, name);
}

void arg_column(Column& column, const SourceLine& line, int w, std::string_view fill) {
  const std::string_view operand = text_view(line.operand);
  if (is_opcode(line.kind)) {
    const std::uint8_t mode = myOpcodes[line.kind].mode;
    const OperandShape shape = operand_shape(mode);
    put(column, shape.prefix);
    if (shape.operand) put(column, operand);
    put(column, shape.suffix);
  } else if (kind_shows_operand(line.kind)) {
    put(column, operand);
  }
  pad(column, w - column.used, fill);
}

void comment_column(Column& column, const SourceLine& line, int w, std::string_view fill) {
  const std::string_view comment = text_view(line.comment);
  const int length = static_cast<int>(comment.size());
  int width = w < kFormatMax ? w : kFormatMax;
  if (width < 0) width = 0;
  if (length >= width) {
    put(column, comment.substr(0, static_cast<std::size_t>(width)));
    return;
  }
  put(column, comment);
  pad(column, w - length, fill);
}

using ColumnBuilder = void (*)(Column&, const SourceLine&, int, std::string_view);

// A formatter: the column of line j in the formatter's own buffer.
const char* formatted(char (&buffer)[FORMAT_TEXTSIZE], ColumnBuilder build, std::int32_t j, int w) {
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  Column column{buffer, 0};
  build(column, *line, w, text_view(myEditor.fill));
  buffer[column.used] = '\0';
  return buffer;
}

// Fills the next line of the store from the first `length` characters of
// `text`, in which every non-graphic character is already a space: trimmed of
// the spaces around it, as trimString would leave it. False when the store
// has no room for it.
bool store_line(char (&text)[PARSE_SLOTSIZE], int length, std::int32_t& n) {
  int first = 0;
  // Indented lines start with runs of spaces: skip them eight at a time.
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
  for (std::uint64_t eight = 0; first + 8 <= length; first += 8) {
    std::memcpy(&eight, text + first, sizeof eight);
    if (eight != kEightSpaces) break;
  }
  while (first < length && text[first] == ' ') ++first;
  while (length > first && text[length - 1] == ' ') --length;
  text[length] = '\0';
  if (mySource.lastLine >= SOURCE_LINES - 1) return false;
  std::int32_t opened = editorInsertLine(n);
  if (opened == EDITOR_REFUSED) return false;
  n = opened;
  parseMakeLine(text + first, n);
  mySource.currentLine = n;
  return true;
}

// The writer's own line builder. It writes what the formatters give when
// the fill is one space, joined as writeAscii's lines are, but it copies each
// text field whole, fixed in size, and lays the spaces over the rest of the
// field, so a line costs a few vector moves rather than a call per column.
// Every move lands at or behind the line's start and before the next
// column's, so what remains past a column's end is overwritten by the next.

constexpr char kSpaces[128] =
    "                                                                "
    "                                                               ";
constexpr std::string_view kSeparator =
    ";------------------------------------------------------------------------";
// Room a line may touch: its texts whole plus the spaces behind each.
constexpr std::size_t kLineRoom = 512;

// What a line kind shows in the mnemonic and operand columns.
struct KindColumns {
  char mnemonic[16];  // the mnemonic column, lower case, padded with spaces
  std::uint8_t mnemonicLength;
  char prefix[4];  // the operand column: prefix, operand or not, suffix
  std::uint8_t prefixLength;
  bool operand;
  char suffix[4];
  std::uint8_t suffixLength;
};

// Kinds 0 to KIND_VAR, and behind them the row of every other kind.
constexpr std::size_t kKindRows = KIND_VAR + 2;

std::array<KindColumns, kKindRows> kind_columns() {
  std::array<KindColumns, kKindRows> rows{};
  for (std::size_t k = 0; k < kKindRows; ++k) {
    KindColumns& row = rows[k];
    SourceLine line{};
    line.kind = k < kKindRows - 1 ? static_cast<std::int32_t>(k) : -1;
    char text[FORMAT_TEXTSIZE];
    Column column{text, 0};
    opcode_column(column, line, WRITE_MNEMONICWIDTH, " ");
    std::memcpy(row.mnemonic, kSpaces, sizeof row.mnemonic);
    for (int i = 0; i < column.used; ++i) {
      const char c = text[i];
      row.mnemonic[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    row.mnemonicLength = static_cast<std::uint8_t>(column.used);
    OperandShape shape{"", kind_shows_operand(line.kind), ""};
    if (is_opcode(line.kind)) {
      const std::uint8_t mode = myOpcodes[k].mode;
      shape = operand_shape(mode);
    }
    std::memcpy(row.prefix, shape.prefix.data(), shape.prefix.size());
    row.prefixLength = static_cast<std::uint8_t>(shape.prefix.size());
    row.operand = shape.operand;
    std::memcpy(row.suffix, shape.suffix.data(), shape.suffix.size());
    row.suffixLength = static_cast<std::uint8_t>(shape.suffix.size());
  }
  return rows;
}

// Builds the written text of `line`, its line feed included, at `out`, which
// has kLineRoom bytes; returns its length.
std::size_t written_line(char* out, const SourceLine& line) {
  static const std::array<KindColumns, kKindRows> kinds = kind_columns();
  const std::int32_t kind = line.kind;
  if (kind == KIND_BLANK) {
    out[0] = '\n';
    return 1;
  }
  if (kind == KIND_SEPARATOR) {
    std::memcpy(out, kSeparator.data(), kSeparator.size());
    out[kSeparator.size()] = '\n';
    return kSeparator.size() + 1;
  }
  const std::size_t comment = text_length(line.comment, SOURCE_COMMENTSIZE);
  if (kind == KIND_COMMENT) {  // cut or padded to WRITE_COMMENTLINEWIDTH
    std::memcpy(out, line.comment, SOURCE_COMMENTSIZE);
    if (comment < WRITE_COMMENTLINEWIDTH)
      std::memcpy(out + comment, kSpaces, WRITE_COMMENTLINEWIDTH);
    out[WRITE_COMMENTLINEWIDTH] = '\n';
    return WRITE_COMMENTLINEWIDTH + 1;
  }
  const KindColumns& columns =
      kinds[kind >= 0 && kind <= KIND_VAR ? static_cast<std::size_t>(kind) : kKindRows - 1];

  // Label: never cut, padded to WRITE_LABELWIDTH; a colon behind it, or one
  // space for no label, except on an assignment.
  const std::size_t label = text_length(line.label, SOURCE_LABELSIZE);
  std::memcpy(out, line.label, SOURCE_LABELSIZE);
  std::memcpy(out + label, kSpaces, SOURCE_LABELSIZE);
  std::size_t at = 0;
  if (kind == KIND_ASSIGN) {
    at = std::max<std::size_t>(label, WRITE_LABELWIDTH);
  } else {
    if (label > 0) out[label] = ':';
    at = std::max<std::size_t>(label + 1, WRITE_LABELWIDTH + 1);
  }
  out[at++] = ' ';

  std::memcpy(out + at, columns.mnemonic, sizeof columns.mnemonic);
  at += columns.mnemonicLength;
  out[at++] = ' ';

  // Operand: padded to WRITE_OPERANDWIDTH, never cut.
  const std::size_t start = at;
  std::memcpy(out + at, columns.prefix, sizeof columns.prefix);
  at += columns.prefixLength;
  if (columns.operand) {
    std::memcpy(out + at, line.operand, SOURCE_OPERANDSIZE);
    at += text_length(line.operand, SOURCE_OPERANDSIZE);
  }
  std::memcpy(out + at, columns.suffix, sizeof columns.suffix);
  at += columns.suffixLength;
  std::memcpy(out + at, kSpaces, WRITE_OPERANDWIDTH);
  at = std::max<std::size_t>(at, start + WRITE_OPERANDWIDTH);
  out[at++] = ' ';

  // Comment: cut or padded to WRITE_COMMENTWIDTH.
  std::memcpy(out + at, line.comment, WRITE_COMMENTWIDTH);
  if (comment < WRITE_COMMENTWIDTH) std::memcpy(out + at + comment, kSpaces, WRITE_COMMENTWIDTH);
  at += WRITE_COMMENTWIDTH;
  out[at++] = '\n';
  return at;
}

bool write_lines(std::FILE* file) {
  // Lines are gathered into blocks of 64 KiB, and an unbuffered stream hands
  // each block to the system in one write, where a buffered one would first
  // copy it into its own buffer.
  std::setvbuf(file, nullptr, _IONBF, 0);
  static char block[0x10000 + kLineRoom];
  std::size_t used = 0;
  for (std::int32_t j = 0; j <= mySource.lastLine && j < SOURCE_LINES; ++j) {
    used += written_line(block + used, mySourceLines[j]);
    if (used > sizeof block - kLineRoom) {
      if (platform_fwrite(block, 1, used, file) != used) return false;
      used = 0;
    }
  }
  return platform_fwrite(block, 1, used, file) == used;
}

}  // namespace

std::int32_t readAscii(const char* path, std::int32_t n) {
  FileHandle file(platform_fopen_read(path, "rb"));
  if (!file || mySourceLines == nullptr || n < 0 || n > mySource.lastLine) {
    set_status("error reading file:", path);
    return n;
  }
  set_status("entering ascii-file:", path);

  char line[PARSE_SLOTSIZE];
  int length = 0;
  static char chunk[65536];
  for (;;) {
    const std::size_t got = platform_fread(chunk, 1, sizeof chunk, file.get());
    const char* p = chunk;
    const char* const end = chunk + got;
    while (p < end) {
      const auto* feed =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const char* stop = feed != nullptr ? feed : end;
      // Only the first PARSE_LINEMAX characters of a line are kept.
      const std::ptrdiff_t room = PARSE_LINEMAX - length;
      const std::size_t take = static_cast<std::size_t>(stop - p < room ? stop - p : room);
      char* out = line + length;
      for (std::size_t i = 0; i < take; ++i) {  // one branch-free loop the compiler vectorises
        const auto c = static_cast<unsigned char>(p[i]);
        out[i] = is_graphic(c) ? static_cast<char>(c) : ' ';
      }
      length += static_cast<int>(take);
      if (feed == nullptr) break;
      if (!store_line(line, length, n)) {
        set_status("too many lines in ascii-file:", path);
        return n;
      }
      length = 0;
      p = feed + 1;
    }
    if (got < sizeof chunk) break;  // the end, or a read error
  }
  if (!store_line(line, length, n)) set_status("too many lines in ascii-file:", path);
  if (platform_ferror(file.get())) set_status("error reading file:", path);
  return n;
}

int writeAscii(const char* path) {
  EditorState saved = myEditor;
  text_copy(myEditor.fill, " ");
  FileReplacement replacement;
  std::FILE* file = mySourceLines != nullptr ? platform_replace_open(replacement, path) : nullptr;
  bool ok = file != nullptr;
  if (ok) {
    set_status("writing ascii-file:", path);
    ok = write_lines(file) && platform_replace_commit(replacement) == 0;
  }
  if (!ok) set_status("error writing file:", path);
  myEditor = saved;
  return ok ? 0 : -1;
}

const char* makeLABEL(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  return formatted(buffer, label_column, j, w);
}

const char* makeLABEL2(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  return formatted(buffer, label2_column, j, w);
}

const char* makeOPCODE(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  return formatted(buffer, opcode_column, j, w);
}

const char* makeARG(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  return formatted(buffer, arg_column, j, w);
}

const char* makeCOMMENT(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  return formatted(buffer, comment_column, j, w);
}
