/*
 * Builds the debug file as one string from a finished assembly, which it only reads. The sources
 * come first because that step fills the table from the assembler's file numbers to the numbers
 * written out, and the address rows are then translated through it. Labels come last, taken from
 * the symbol table.
 */
#include "asm_debuginfo.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "asm_state.h"

namespace {
namespace fs = std::filesystem;

void put_escaped(std::string* out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      default:
        *out += c;
    }
  }
}

// `source` as seen from `folder` (both as the assembler opened them).
std::string named_from(const fs::path& folder, const std::string& source) {
  std::error_code error;
  const fs::path whole = fs::absolute(source, error).lexically_normal();
  if (error) return source;
  // The result is empty when no relative path exists, as between two drives; the absolute path is
  // used then. Both paths are compared as text, without following links.
  const fs::path relative = whole.lexically_relative(folder);
  return relative.empty() ? whole.string() : relative.string();
}

// Keeps the low 16 bits, so 0x10000 is written as $0000; the text and its final zero take 6 of the
// 8 bytes.
std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "$%04x", value & 0xFFFF);
  return text;
}
}  // namespace

std::string asm_debuginfo(const AsmState& state, const std::string& path) {
  std::error_code error;
  fs::path folder = fs::absolute(path, error).lexically_normal().parent_path();
  if (error) folder = fs::current_path(error);

  // Sources are numbered from 0 in the order of the assembler's files,
  // leaving out those read as .binary.
  std::vector<int> index(state.files.size(), -1);
  std::string out = "<C64debugger version=\"1.0\">\n  <Sources values=\"INDEX,FILE\">\n";
  int next = 0;
  for (std::size_t i = 0; i < state.files.size(); ++i) {
    if (state.files[i].seq == nullptr) continue;
    index[i] = next;
    out += "    " + std::to_string(next++) + ",";
    put_escaped(&out, named_from(folder, state.files[i].path));
    out += "\n";
  }
  out +=
      "  </Sources>\n"
      "  <Segment name=\"Default\" values=\"START,END,FILE_IDX,LINE1,COL1,LINE2,COL2\">\n"
      "    <Block name=\"Default\">\n";
  for (const AsmListRow& row : state.listing) {
    // Rows without an address or without bytes cover no memory, and the end address below needs at
    // least one byte.
    if (row.address < 0 || row.bytes.empty()) continue;
    const auto file = static_cast<std::size_t>(row.loc.file);
    if (file >= index.size() || index[file] < 0) continue;
    const std::string line = std::to_string(row.loc.line);
    const auto first = static_cast<unsigned>(row.address);
    // The end is inclusive: 2 bytes at $1000 give $1000,$1001.
    out += "      " + hex4(first) + "," +
           hex4(first + static_cast<unsigned>(row.bytes.size()) - 1) + "," +
           std::to_string(index[file]) + "," + line + ",1," + line + "," +
           std::to_string(row.source.size() + 1) + "\n";
  }
  out +=
      "    </Block>\n"
      "  </Segment>\n"
      "  <Labels values=\"SEGMENT,ADDRESS,NAME\">\n";
  for (const AsmSymbol& symbol : state.symbols) {
    // Keeps labels of the outermost scope that the last pass defined; one left over from an
    // earlier pass would carry a stale address.
    if (symbol.scope != 0 || symbol.kind != ASM_SYM_LABEL || symbol.definedPass != state.pass)
      continue;
    out += "    Default," + hex4(symbol.value.value) + ",";
    put_escaped(&out, symbol.name);
    out += "\n";
  }
  out +=
      "  </Labels>\n"
      "  <Breakpoints values=\"SEGMENT,ADDRESS,ARGUMENT\">\n"
      "  </Breakpoints>\n"
      "</C64debugger>\n";
  return out;
}
