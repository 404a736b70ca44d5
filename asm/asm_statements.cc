#include "asm_statements.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "asm_assemble.h"
#include "asm_blocks.h"
#include "asm_diag.h"
#include "asm_directives.h"
#include "asm_expr.h"
#include "asm_instruction.h"
#include "asm_macros.h"
#include "asm_passes.h"
#include "asm_reader.h"
#include "asm_state.h"
#include "asm_statements.h"
#include "asm_symbols.h"

bool asm_reservedname(std::string_view name) {
  return name.size() == 1 && (name[0] == 'a' || name[0] == 'x' || name[0] == 'y' ||
                              name[0] == 'A' || name[0] == 'X' || name[0] == 'Y');
}

namespace {

bool is_mnemonic(std::string_view word) {
  AsmMnemonic m;
  return asm_findmnemonic(word, &m);
}

// Words the reference takes as instructions of its own (branch and shift
// aliases): an error rather than a label, so no source means one thing
// there and another here.
bool reference_mnemonic(std::string_view word) {
  static constexpr std::string_view kWords[] = {"shl", "shr", "blt", "bge", "gcc",
                                                "gcs", "geq", "gne", "gmi", "gpl",
                                                "gvc", "gvs", "glt", "gge", "gra"};
  for (const std::string_view w : kWords)
    if (asm_sameword(word, w)) return true;
  return false;
}

}  // namespace

int asm_emit(AsmState& state, const AsmLine& line, std::size_t column, std::uint8_t byte) {
  if (state.pc > 0xFFFF) {
    if (!state.pastEnd) {
      state.pastEnd = true;
      asm_error(state, line, column, "code past $FFFF");
    }
    // The counter goes on, so that the labels after it take the addresses
    // the next pass needs to see whether the code moves back below $10000.
    if (state.pc < ASM_PCLIMIT) ++state.pc;
    return -1;
  }
  const auto at = static_cast<std::size_t>(state.pc);
  if (state.patching) {
    state.image[at] = byte;
    ++state.pc;
    return 0;
  }
  if (state.written[at] != 0) {
    // One error for a run of bytes of one statement.
    if (state.overlapLine != &line || state.overlapTo + 1 != state.pc) {
      asm_flushoverlap(state);
      state.overlapLine = &line;
      state.overlapLoc = asm_place(line, column);
      state.overlapFrom = state.pc;
    }
    state.overlapTo = state.pc;
    ++state.pc;
    return -1;
  }
  state.written[at] = 1;
  state.image[at] = byte;
  state.lowWritten = std::min(state.lowWritten, state.pc);
  state.highWritten = std::max(state.highWritten, state.pc);
  ++state.pc;
  if (state.options.listing) state.lineBytes.push_back(static_cast<char>(byte));
  return 0;
}

int asm_labelhead(AsmState& state, const AsmLine& line, std::string_view code, AsmLineHead* head) {
  *head = AsmLineHead{};
  if (code.empty()) return 0;
  // A label stands at the start of the line, or after white space when it
  // is no mnemonic.
  std::size_t start = 0;
  const char c = code[0];
  if (asm_space(c)) {
    start = asm_blanksend(code, 0);
    if (start >= code.size() || !asm_namestart(code[start])) {
      head->rest = start;
      return 0;
    }
  } else if (c == '_') {
    return asm_error(state, line, 0, "names may not start with '_'");
  } else if (c == '-' || c == '+') {
    return asm_error(state, line, 0, "anonymous labels do not exist in this dialect");
  } else if (!asm_namestart(c)) {
    if (c != '.' && c != '#' && c != '*') return asm_error(state, line, 0, "general syntax");
    return 0;
  }
  std::size_t end = start + 1;
  while (end < code.size() && asm_namechar(code[end])) ++end;
  const std::string_view word = code.substr(start, end - start);
  const bool mnemonic = is_mnemonic(word);
  if (mnemonic && (end >= code.size() || code[end] != ':')) {
    head->rest = start;
    return 0;
  }
  head->label = word;
  head->labelColumn = start;
  head->indented = start > 0;
  if (start > 0 && reference_mnemonic(word))
    return asm_error(state, line, start, "'" + std::string(word) + "' is not a mnemonic");
  if (start > 0) {
    const std::int32_t found = asm_findsymbol(state, word);
    if (found >= 0 && state.symbols[static_cast<std::size_t>(found)].kind == ASM_SYM_MACRO)
      return asm_error(
          state, line, start,
          "'" + std::string(word) + "' is a macro, called as '#" + std::string(word) + "'");
  }
  std::size_t pos = end;
  if (pos < code.size() && code[pos] == ':') {
    ++pos;
    if (pos < code.size() && code[pos] == ':')
      return asm_error(state, line, pos, "general syntax: '::' after a label");
  }
  if (pos < code.size() && !asm_space(code[pos]) && code[pos] != '=' && code[pos] != ';')
    return asm_error(state, line, pos, "general syntax");
  head->rest = asm_blanksend(code, pos);
  // The statement after a label of a name that may not be one is read all
  // the same, so that the label's address and what follows stay right.
  head->goesOn = true;
  if (asm_reservedname(word))
    return asm_error(state, line, start, "'" + std::string(word) + "' is a register name");
  if (mnemonic) return asm_error(state, line, start, "'" + std::string(word) + "' is a mnemonic");
  head->goesOn = false;
  if (start == 0) return 0;
  // What may follow an indented label: nothing, a directive, an origin, an
  // assignment, a macro call or an instruction. Anything else shows the
  // word to be a misspelt mnemonic.
  const std::size_t rest = head->rest;
  bool fits = rest >= code.size() || code[rest] == '.' || code[rest] == '*' || code[rest] == '=';
  if (!fits && code[rest] == '#') {
    const std::size_t name = asm_blanksend(code, rest + 1);
    fits = name < code.size() && asm_namestart(code[name]);
  }
  if (!fits && asm_namestart(code[rest])) {
    std::size_t next = rest;
    while (next < code.size() && asm_namechar(code[next])) ++next;
    fits = is_mnemonic(code.substr(rest, next - rest));
  }
  if (!fits) return asm_error(state, line, start, "'" + std::string(word) + "' is not a mnemonic");
  return 0;
}

// Opens one more level of blocks, calls and files: false (the pass stopped
// with an error) past ASM_MAXNESTING, so that no source exhausts the stack.
bool asm_enter(AsmState& state, const AsmLine& line) {
  if (state.nesting < ASM_MAXNESTING) {
    ++state.nesting;
    return true;
  }
  asm_error(
      state, line, 0,
      "blocks, macro calls and files nested more than " + std::to_string(ASM_MAXNESTING) + " deep");
  state.fatal = true;
  return false;
}

namespace {
// As in the reference, a label of three letters after white space that
// nothing uses, on a line that is no directive, may be a misspelt mnemonic:
// `mayWarn` marks it for the warning of the last pass.
bool looks_like_mnemonic(std::string_view name) {
  return name.size() == 3 && asm_namestart(name[0]) && asm_namestart(name[1]) &&
         asm_namestart(name[2]);
}

}  // namespace

int asm_definelabel(AsmState& state, const AsmLine& line, const AsmLineHead& head, bool mayWarn) {
  if (head.label.empty()) return 0;
  const AsmValue value{static_cast<std::uint16_t>(state.pc), ASM_WIDTH_ADDRESS, true};
  const std::int32_t index =
      asm_define(state, line, head.labelColumn, head.label, ASM_SYM_LABEL, value);
  if (index < 0) return -1;
  state.symbols[static_cast<std::size_t>(index)].indented =
      mayWarn && head.indented && looks_like_mnemonic(head.label);
  state.lineLabel = index;
  return 0;
}

namespace {
// The label `index` stands on a statement that began at `startPc`.
void label_size(AsmState& state, std::int32_t index, std::int32_t startPc) {
  if (index < 0) return;
  AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
  const std::int32_t size = state.pc - startPc;
  if (symbol.size >= 0 && symbol.size != size) symbol.sizeMovedPass = state.pass;
  symbol.size = size;
}

}  // namespace

// The directive word after the head: its name and the position after it.
std::string_view asm_directiveword(std::string_view code, std::size_t rest, std::size_t* after) {
  std::size_t pos = rest + 1;
  while (pos < code.size() && asm_namechar(code[pos])) ++pos;
  *after = pos;
  return code.substr(rest + 1, pos - rest - 1);
}

int asm_instructionline(AsmState& state, const AsmLine& line, std::string_view code,
                        std::size_t at) {
  AsmCursor c{state, line, code, at};
  const std::string_view word = asm_readname(c);
  AsmMnemonic mnemonic;
  if (!asm_findmnemonic(word, &mnemonic)) {
    if (state.macroDepth > 0 || at > 0)
      return asm_error(state, line, at, "'" + std::string(word) + "' is not a mnemonic");
    return asm_error(state, line, at, "general syntax");
  }
  if (c.pos < code.size() && !asm_space(code[c.pos]))
    return asm_error(state, line, c.pos, "general syntax");
  asm_skipspace(c);
  const std::size_t operandAt = c.pos;
  AsmOperand op;
  AsmOperandFault fault;
  const auto read = [&](std::size_t pos, std::size_t* end, std::uint16_t* value, bool* known,
                        bool unary) {
    c.pos = pos;
    AsmValue v;
    if ((unary ? asm_expr(c, &v) : asm_expr_nounary(c, &v)) != 0) return -1;
    *end = c.pos;
    *value = v.value;
    *known = v.known;
    return 0;
  };
  const int shape = asm_readoperand(code, operandAt, read, &op, &fault);
  if (shape == -1) return -1;
  if (shape == -2) return asm_error(state, line, fault.at, fault.problem);
  std::uint8_t bytes[3];
  std::string problem;
  int takes = 0;
  const int length =
      asm_encode(mnemonic, op, static_cast<std::uint16_t>(state.pc), bytes, &problem, &takes);
  if (length < 0) {
    asm_error(state, line, operandAt, problem);
    // Later addresses stay those of a program without the fault, so that
    // they do not move on its account.
    for (int i = 0; i < takes; ++i) asm_emit(state, line, at, 0);
    return -1;
  }
  if (bytes[0] == 0x6C && op.known && (op.value & 0xFF) == 0xFF)
    asm_warning(state, line, operandAt, "possible jmp ($xxff) bug");
  for (int i = 0; i < length; ++i) asm_emit(state, line, at, bytes[i]);
  return 0;
}

int asm_origin(AsmState& state, const AsmLine& line, std::string_view code, std::size_t at) {
  AsmCursor c{state, line, code, at + 1};
  asm_skipspace(c);
  if (asm_atend(c) || code[c.pos] != '=') return asm_error(state, line, c.pos, "'=' expected");
  ++c.pos;
  AsmValue value;
  if (asm_expr(c, &value) != 0) return -1;
  asm_skipspace(c);
  if (!asm_atend(c)) return asm_error(state, line, c.pos, "unexpected text after the origin");
  // As in the reference, an origin without a value yet leaves the counter.
  if (value.known) state.pc = value.value;
  return 0;
}

namespace {
int assignment(AsmState& state, const AsmLine& line, std::string_view code,
               const AsmLineHead& head) {
  if (head.label.empty()) return asm_error(state, line, head.rest, "label required");
  AsmCursor c{state, line, code, head.rest + 1};
  AsmValue value;
  if (asm_expr(c, &value) != 0) return -1;
  asm_skipspace(c);
  if (!asm_atend(c)) return asm_error(state, line, c.pos, "unexpected text after the value");
  state.lineLabel = asm_define(state, line, head.labelColumn, head.label, ASM_SYM_CONST, value);
  return state.lineLabel < 0 ? -1 : 0;
}

}  // namespace

void asm_listrow(AsmState& state, const AsmLine& line, std::int32_t address) {
  if (!state.options.listing) return;
  AsmListRow row;
  row.loc = AsmLoc{line.file, line.line, 1};
  row.address = state.lineBytes.empty() ? -1 : address;
  row.bytes = std::move(state.lineBytes);
  row.source = line.text;
  row.value = state.listValue;
  state.listValue = -1;
  state.listing.push_back(std::move(row));
  state.lineBytes.clear();
}

// One line that is no block keyword. EXEC_END after .end.
AsmExecResult asm_statement(AsmState& state, const AsmSeq& seq, std::int32_t index) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(index)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t startPc = state.pc;
  state.lineBytes.clear();
  AsmLineHead head;
  if (asm_labelhead(state, line, code, &head) != 0 && !head.goesOn) {
    // Defined still, so that its uses report nothing and the first message
    // is the cause.
    asm_definelabel(state, line, head);
    return EXEC_OK;
  }
  const std::size_t at = head.rest;
  AsmExecResult result = EXEC_OK;
  if (at >= code.size()) {
    asm_definelabel(state, line, head, true);
  } else if (code[at] == '=') {
    if (assignment(state, line, code, head) == 0 && state.options.listing)
      state.listValue = state.symbols[static_cast<std::size_t>(state.lineLabel)].value.value;
  } else if (code[at] == '*') {
    // The label names the program counter before the origin moves it.
    asm_definelabel(state, line, head, true);
    asm_origin(state, line, code, at);
  } else if (code[at] == '#') {
    // The call's row comes before the rows of its expansion.
    asm_listrow(state, line, startPc);
    return asm_macrocall(state, line, code, head) == -2 ? EXEC_STOP : EXEC_OK;
  } else if (code[at] == '.') {
    std::size_t after;
    const std::string_view word = asm_directiveword(code, at, &after);
    const AsmDirective* directive = asm_finddirective(word);
    if (directive == nullptr) {
      asm_definelabel(state, line, head);
      asm_error(state, line, at, "unknown directive '." + std::string(word) + "'");
    } else {
      AsmDirectiveCall call{state, line, code, head, at, after, seq, index};
      state.lineLabel = -1;
      if (directive->defines != DEFINES_ITSELF && asm_definelabel(state, line, head) != 0) {
        asm_listrow(state, line, startPc);
        return EXEC_OK;
      }
      const std::int32_t label = state.lineLabel;
      // An included file's rows come after the row that includes it.
      const bool includes = asm_sameword(word, "include");
      if (includes) asm_listrow(state, line, startPc);
      const int r = directive->run(call);
      if (includes) return state.fatal ? EXEC_STOP : EXEC_OK;
      label_size(state, label, startPc);
      if (r == DIRECTIVE_END) result = EXEC_END;
      if (r == DIRECTIVE_GOTO) result = EXEC_GOTO;
      if (state.fatal) result = EXEC_STOP;
    }
  } else if (asm_namestart(code[at])) {
    state.lineLabel = -1;
    if (asm_definelabel(state, line, head, true) == 0) {
      const std::int32_t label = state.lineLabel;
      const std::uint32_t unknown = state.unknownUses;
      asm_instructionline(state, line, code, at);
      label_size(state, label, startPc);
      if (state.unknownUses != unknown && state.pass == 1 && state.scopes.empty() &&
          state.macroDepth == 0) {
        state.patches.push_back(
            AsmState::Patch{&line, static_cast<std::uint32_t>(at), startPc, state.pc - startPc});
        state.patchedUses += state.unknownUses - unknown;
      }
    }
  } else {
    asm_error(state, line, at, "general syntax");
  }
  asm_listrow(state, line, startPc);
  return result;
}
