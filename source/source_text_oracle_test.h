// A second, plain statement of the source text writer, formatters and
// reader: snprintf per column, the reader's character loop and trimString,
// and the rules of the columns written out as their own tables rather than
// taken from the module. Tests compare the module with them over generated
// records and files; they are slow and plain on purpose.
#pragma once

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "../isa/instruction_tables.h"
#include "../platform/textcopy.h"
#include "line_parser.h"
#include "source_store.h"
#include "source_text.h"

namespace text_oracle {

constexpr int kFormatMax = static_cast<int>(FORMAT_TEXTSIZE) - 1;

// Appends `count` fill strings to the terminated text in `buffer`.
inline int append_fill(char* buffer, int count) {
  std::string_view fill = text_view(myEditor.fill);
  for (int i = 0; i < count && !fill.empty(); ++i) text_append(buffer, FORMAT_TEXTSIZE, fill);
  return static_cast<int>(text_length(buffer, FORMAT_TEXTSIZE));
}

inline int stored_length(int written) {
  if (written < 0) return 0;
  return written < kFormatMax ? written : kFormatMax;
}

inline std::string left_column(const char* format, const char* text, int counted, int w) {
  char buffer[FORMAT_TEXTSIZE];
  std::snprintf(buffer, FORMAT_TEXTSIZE, format, text);
  append_fill(buffer, w - counted);
  return buffer;
}

inline const char* mode_format(std::uint8_t mode) {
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

// Whether a line kind that is no instruction shows its stored operand, one
// row for each kind by its number. A label line keeps what followed the
// label, *= and = their values, and .BYTE .WORD .FOR .REPT .IF .GOTO .VAR
// their arguments; every other kind, .NEXT .MACRO .ENDM .ENDIF and .LBL
// among them, shows nothing in the operand column.
constexpr std::int32_t kFirstKind = 256;
// clang-format off
constexpr bool kShowsOperand[] = {
  /* 256 none      */ false,
  /* 257 error     */ false,
  /* 258 comment   */ false,
  /* 259           */ false,
  /* 260           */ false,
  /* 261 blank     */ false,
  /* 262 label     */ true,
  /* 263 separator */ false,
  /* 264 *=        */ true,
  /* 265 =         */ true,
  /* 266 .BYTE     */ true,
  /* 267 .WORD     */ true,
  /* 268 .FOR      */ true,
  /* 269 .NEXT     */ false,
  /* 270 .REPT     */ true,
  /* 271 .MACRO    */ false,
  /* 272 .ENDM     */ false,
  /* 273 .IF       */ true,
  /* 274 .ENDIF    */ false,
  /* 275 .GOTO     */ true,
  /* 276 .LBL      */ false,
  /* 277 .VAR      */ true,
};
// clang-format on

inline bool kind_shows_operand(std::int32_t kind) {
  const std::int32_t rows = static_cast<std::int32_t>(std::size(kShowsOperand));
  return kind >= kFirstKind && kind < kFirstKind + rows && kShowsOperand[kind - kFirstKind];
}

inline bool is_opcode(std::int32_t kind) { return kind >= 0 && kind < 256; }

inline const SourceLine* line_at(std::int32_t j) {
  if (mySourceLines == nullptr || j < 0 || j >= SOURCE_LINES) return nullptr;
  return &mySourceLines[j];
}

inline std::string makeLABEL(std::int32_t j, int w) {
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  int length = static_cast<int>(text_length(line->label, sizeof line->label));
  return left_column("%s", line->label, length, w);
}

inline std::string makeLABEL2(std::int32_t j, int w) {
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  int length = static_cast<int>(text_length(line->label, sizeof line->label));
  if (length == 0) return left_column(" ", "", 0, w);
  return left_column("%s:", line->label, length, w);
}

inline std::string makeOPCODE(std::int32_t j, int w) {
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  char buffer[FORMAT_TEXTSIZE];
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
    const char* name =
        kind < KIND_NONE || kind > KIND_VAR ? "" : myPseudoOps[kind - KIND_NONE].name;
    written = std::snprintf(text, sizeof text, ".%s", name);
  }
  int length = stored_length(written);
  buffer[0] = '\0';
  int used = append_fill(buffer, w - length);
  text_copy(buffer + used, FORMAT_TEXTSIZE - static_cast<std::size_t>(used), text);
  return buffer;
}

inline std::string makeARG(std::int32_t j, int w) {
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  char buffer[FORMAT_TEXTSIZE];
  const char* format = "";
  if (is_opcode(line->kind)) {
    format = mode_format(myOpcodes[line->kind].mode);
  } else if (kind_shows_operand(line->kind)) {
    format = "%s";
  }
  int used = stored_length(std::snprintf(buffer, FORMAT_TEXTSIZE, format, line->operand));
  append_fill(buffer, w - used);
  return buffer;
}

inline std::string makeCOMMENT(std::int32_t j, int w) {
  const SourceLine* line = line_at(j);
  if (line == nullptr) return "";
  char buffer[FORMAT_TEXTSIZE];
  int length = static_cast<int>(text_length(line->comment, sizeof line->comment));
  int width = w < kFormatMax ? w : kFormatMax;
  if (width < 0) width = 0;
  if (length >= width) {
    text_copy(buffer, static_cast<std::size_t>(width) + 1, line->comment);
    return buffer;
  }
  return left_column("%s", line->comment, length, w);
}

// The text writeAscii writes for lines 0 to lastLine.
inline std::string written_text() {
  EditorState saved = myEditor;
  text_copy(myEditor.fill, " ");
  std::string out;
  for (std::int32_t j = 0; j <= mySource.lastLine && j < SOURCE_LINES; ++j) {
    std::int32_t kind = mySourceLines[j].kind;
    if (kind == KIND_COMMENT) {
      out += makeCOMMENT(j, 80) + "\n";
    } else if (kind == KIND_BLANK) {
      out += "\n";
    } else if (kind == KIND_SEPARATOR) {
      out += ";------------------------------------------------------------------------\n";
    } else {
      std::string label = kind == KIND_ASSIGN ? makeLABEL(j, 15) : makeLABEL2(j, 15);
      std::string opcode = makeOPCODE(j, 5);
      for (char& c : opcode) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      out += label + " " + opcode + " " + makeARG(j, 20) + " " + makeCOMMENT(j, 20) + "\n";
    }
  }
  myEditor = saved;
  return out;
}

// What readAscii(path, n) does to the store, from the file's bytes: one
// character at a time, each line trimmed with trimString.
inline std::int32_t read_text(std::string_view content, std::int32_t n) {
  char line[PARSE_SLOTSIZE];
  int length = 0;
  auto store = [&]() {
    line[length] = '\0';
    trimString(line, PARSE_LINEMAX);
    if (mySource.lastLine >= SOURCE_LINES - 1) return false;
    n = editorInsertLine(n);
    parseMakeLine(line, n);
    mySource.currentLine = n;
    return true;
  };
  for (char ch : content) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      if (!store()) return n;
      length = 0;
    } else if (length < PARSE_LINEMAX) {
      line[length++] = c >= 33 && c <= 126 ? static_cast<char>(c) : ' ';
    }
  }
  store();
  return n;
}

}  // namespace text_oracle
