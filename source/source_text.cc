#include "redod/source/source_text.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "redod/platform/charclass.h"
#include "redod/platform/files.h"
#include "redod/platform/textcopy.h"
#include "redod/source/instruction_tables.h"
#include "redod/source/line_parser.h"
#include "redod/source/source_store.h"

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

// Appends `count` fill strings to the text of `used` characters in `buffer`,
// never beyond kFormatMax characters. Returns the new length.
int append_fill(char* buffer, int used, int count) {
  std::string_view fill = text_view(myEditor.fill);
  if (fill.size() == 1) {  // the usual case: one character, one memset
    int room = kFormatMax - used;
    int n = count < room ? count : room;
    if (n > 0) {
      std::memset(buffer + used, fill[0], static_cast<std::size_t>(n));
      used += n;
    }
    buffer[used] = '\0';
    return used;
  }
  for (int i = 0; i < count && !fill.empty(); ++i) {
    text_append(buffer, FORMAT_TEXTSIZE, fill);
  }
  return static_cast<int>(text_length(buffer, FORMAT_TEXTSIZE));
}

// snprintf's count is what the text would take; the buffer holds less.
int stored_length(int written) {
  if (written < 0) return 0;
  return written < kFormatMax ? written : kFormatMax;
}

// Formats `text` left-aligned into `buffer`, padded by the characters it
// falls short of `w` (counting `counted` characters of it).
const char* left_column(char* buffer, const char* format, const char* text, int counted, int w) {
  int used = stored_length(std::snprintf(buffer, FORMAT_TEXTSIZE, format, text));
  append_fill(buffer, used, w - counted);
  return buffer;
}

const char* pseudo_name(std::int32_t kind) {
  if (kind < KIND_NONE || kind > KIND_VAR) return "";
  return myPseudoOps[kind - KIND_NONE].name;
}

// The operand column's format for an instruction of the given mode.
const char* mode_format(std::uint8_t mode) {
  switch (mode) {
    case AM_IMPLIED:
      return "";
    case AM_ACCUMULATOR:
      return "A";
    case AM_IMMEDIATE:
      return "#%s";
    case AM_INDIRECT:
      return "(%s)";
    case AM_INDIRECT_X:
      return "(%s,X)";
    case AM_INDIRECT_Y:
      return "(%s),Y";
    case AM_ABSOLUTE_X:
    case AM_ZEROPAGE_X:
      return "%s,X";
    case AM_ABSOLUTE_Y:
    case AM_ZEROPAGE_Y:
      return "%s,Y";
    default:
      return "%s";
  }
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

// Fills the next line of the store from `text` (trimmed in place). False when
// the store has no room for it.
bool store_line(char (&text)[PARSE_SLOTSIZE], int length, std::int32_t& n) {
  text[length] = '\0';
  trimString(text, PARSE_LINEMAX);
  if (mySource.lastLine >= SOURCE_LINES - 1) return false;
  std::int32_t opened = editorInsertLine(n);
  if (opened == EDITOR_REFUSED) return false;
  n = opened;
  parseMakeLine(text, n);
  mySource.currentLine = n;
  return true;
}

bool write_lines(std::FILE* file) {
  char opcode[FORMAT_TEXTSIZE];
  for (std::int32_t j = 0; j <= mySource.lastLine && j < SOURCE_LINES; ++j) {
    std::int32_t kind = mySourceLines[j].kind;
    int written = 0;
    if (kind == KIND_COMMENT) {
      written = std::fprintf(file, "%s\n", makeCOMMENT(j, 80));
    } else if (kind == KIND_BLANK) {
      written = std::fputs("\n", file);
    } else if (kind == KIND_SEPARATOR) {
      written = std::fputs(
          ";------------------------------------------------------------------------\n", file);
    } else {
      const char* label = kind == KIND_ASSIGN ? makeLABEL(j, 15) : makeLABEL2(j, 15);
      text_copy(opcode, makeOPCODE(j, 5));
      for (char* c = opcode; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
      }
      written =
          std::fprintf(file, "%s %s %s %s\n", label, opcode, makeARG(j, 20), makeCOMMENT(j, 20));
    }
    if (written < 0) return false;
  }
  return true;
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
    std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    for (std::size_t i = 0; i < got; ++i) {
      auto c = static_cast<unsigned char>(chunk[i]);
      if (c == '\n') {
        if (!store_line(line, length, n)) {
          set_status("too many lines in ascii-file:", path);
          return n;
        }
        length = 0;
      } else if (length < PARSE_LINEMAX) {
        line[length++] = is_graphic(c) ? static_cast<char>(c) : ' ';
      }
    }
    if (got < sizeof chunk) break;  // the end, or a read error, which counts as one
  }
  if (!store_line(line, length, n)) set_status("too many lines in ascii-file:", path);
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
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  int length = static_cast<int>(text_length(line->label, sizeof line->label));
  return left_column(buffer, "%s", line->label, length, w);
}

const char* makeLABEL2(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  int length = static_cast<int>(text_length(line->label, sizeof line->label));
  if (length == 0) return left_column(buffer, " ", "", 0, w);
  return left_column(buffer, "%s:", line->label, length, w);
}

const char* makeOPCODE(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  char text[FORMAT_TEXTSIZE];
  std::int32_t kind = line->kind;
  int written = 0;
  if (is_opcode(kind)) {
    const OpcodeEntry& op = myOpcodes[kind];
    const char* format = op.opclass == OPC_UNDOCUMENTED ? "*%s"
                         : op.opclass == OPC_JAM        ? "**%s"
                                                        : "%s";
    written = std::snprintf(text, sizeof text, format, op.mnemonic);
  } else if (kind == KIND_LABEL) {
    written = std::snprintf(text, sizeof text, "%s", "");
  } else if (kind == KIND_ORIGIN) {
    written = std::snprintf(text, sizeof text, "%s", "*=");
  } else if (kind == KIND_ASSIGN) {
    written = std::snprintf(text, sizeof text, "%s", "=");
  } else {
    written = std::snprintf(text, sizeof text, ".%s", pseudo_name(kind));
  }
  int length = stored_length(written);
  int used = append_fill(buffer, 0, w - length);
  text_copy(buffer + used, FORMAT_TEXTSIZE - static_cast<std::size_t>(used), text);
  return buffer;
}

const char* makeARG(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  const char* format = "";
  if (is_opcode(line->kind)) {
    format = mode_format(myOpcodes[line->kind].mode);
  } else if (kind_shows_operand(line->kind)) {
    format = "%s";
  }
  // The format may leave the operand out; snprintf takes an unused argument.
  int used = stored_length(std::snprintf(buffer, FORMAT_TEXTSIZE, format, line->operand));
  append_fill(buffer, used, w - used);
  return buffer;
}

const char* makeCOMMENT(std::int32_t j, int w) {
  static char buffer[FORMAT_TEXTSIZE];
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  int length = static_cast<int>(text_length(line->comment, sizeof line->comment));
  int width = w < kFormatMax ? w : kFormatMax;
  if (width < 0) width = 0;
  if (length >= width) {
    text_copy(buffer, static_cast<std::size_t>(width) + 1, line->comment);
    return buffer;
  }
  return left_column(buffer, "%s", line->comment, length, w);
}
