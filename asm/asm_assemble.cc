#include "asm_assemble.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "asm_diag.h"
#include "asm_directives.h"
#include "asm_expr.h"
#include "asm_instruction.h"
#include "asm_reader.h"
#include "asm_state.h"
#include "asm_symbols.h"

namespace {
// Names the operand parser takes for registers, in either case. A symbol called 'a' could not be
// told from the accumulator in an operand, so labels and .for variables are refused these names.
bool reserved_name(std::string_view name) {
  return name.size() == 1 && (name[0] == 'a' || name[0] == 'x' || name[0] == 'y' ||
                              name[0] == 'A' || name[0] == 'X' || name[0] == 'Y');
}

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
  if (reserved_name(word))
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

namespace {
// How a run of lines ended. EXEC_OK goes on with the next line; EXEC_END leaves the current file
// or macro body; EXEC_STOP abandons the pass after a fatal error; EXEC_GOTO looks outward for the
// range holding state.gotoLine.
enum ExecResult { EXEC_OK, EXEC_END, EXEC_STOP, EXEC_GOTO };

// Declared ahead because macro calls and blocks run their bodies through it, and it in turn runs
// them.
ExecResult exec_range(AsmState& state, const AsmSeq& seq, std::int32_t begin, std::int32_t end);

// Opens one more level of blocks, calls and files: false (the pass stopped
// with an error) past ASM_MAXNESTING, so that no source exhausts the stack.
bool enter(AsmState& state, const AsmLine& line) {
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

// As in the reference, a label of three letters after white space that
// nothing uses, on a line that is no directive, may be a misspelt mnemonic:
// `mayWarn` marks it for the warning of the last pass.
bool looks_like_mnemonic(std::string_view name) {
  return name.size() == 3 && asm_namestart(name[0]) && asm_namestart(name[1]) &&
         asm_namestart(name[2]);
}

int define_label(AsmState& state, const AsmLine& line, const AsmLineHead& head,
                 bool mayWarn = false) {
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

// The label `index` stands on a statement that began at `startPc`.
void label_size(AsmState& state, std::int32_t index, std::int32_t startPc) {
  // A negative index means that the statement has no label.
  if (index < 0) return;
  AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
  const std::int32_t size = state.pc - startPc;
  // A negative size means none was recorded yet, so the first measurement is no change. run_passes
  // reads sizeMovedPass to name a culprit when the passes do not settle.
  if (symbol.size >= 0 && symbol.size != size) symbol.sizeMovedPass = state.pass;
  symbol.size = size;
}

// The directive word after the head: its name and the position after it.
std::string_view directive_word(std::string_view code, std::size_t rest, std::size_t* after) {
  // rest is the position of the '.', which does not belong to the name.
  std::size_t pos = rest + 1;
  while (pos < code.size() && asm_namechar(code[pos])) ++pos;
  *after = pos;
  return code.substr(rest + 1, pos - rest - 1);
}

int instruction(AsmState& state, const AsmLine& line, std::string_view code, std::size_t at) {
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

int origin(AsmState& state, const AsmLine& line, std::string_view code, std::size_t at) {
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

// The arguments of a macro call, split at commas outside quotes and
// brackets, without the white space around them.
struct Argument {
  // A view into the line of the call, to be used while that line's text lives.
  std::string_view text;
  // Where the text starts in that line, after leading blanks.
  std::size_t column;
};

// The arguments 1,(2,3),"x,y" give three entries: 1, then (2,3), then "x,y". Blank text gives
// none, but once there is text an empty place counts: "a," gives "a" and an empty argument.
std::vector<Argument> split_arguments(std::string_view code, std::size_t pos) {
  std::vector<Argument> args;
  while (pos < code.size() && asm_space(code[pos])) ++pos;
  if (pos >= code.size()) return args;
  int depth = 0;
  char quote = 0;
  std::size_t start = pos;
  for (std::size_t i = pos; i <= code.size(); ++i) {
    // The end of the line acts as one more comma, so the last argument needs no code of its own.
    const char ch = i < code.size() ? code[i] : ',';
    if (quote != 0) {
      if (ch == quote) quote = 0;
      // At the end of the line an unclosed quote does not continue: it falls through to the
      // closing comma, and the argument is kept.
      if (i < code.size()) continue;
    }
    if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '(' || ch == '[' || ch == '{') {
      // One depth serves all three kinds of bracket, so they are not matched by kind. Brackets
      // left open at the end do not swallow the last argument, because the end of the line splits
      // at any depth.
      ++depth;
    } else if ((ch == ')' || ch == ']' || ch == '}') && depth > 0) {
      --depth;
    } else if (ch == ',' && (depth == 0 || i == code.size())) {
      std::size_t a = start;
      std::size_t b = i;
      while (a < b && asm_space(code[a])) ++a;
      while (b > a && asm_space(code[b - 1])) --b;
      args.push_back(Argument{code.substr(a, b - a), a});
      start = i + 1;
    }
  }
  return args;
}

// Meant for the single digits 1 to 9 of a parameter reference; 21 would get "th".
const char* ordinal_suffix(int n) { return n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th"; }

int macro_call(AsmState& state, const AsmLine& line, std::string_view code,
               const AsmLineHead& head) {
  AsmCursor c{state, line, code, head.rest + 1};
  asm_skipspace(c);
  const std::size_t nameAt = c.pos;
  const std::string_view name = asm_readname(c);
  if (name.empty()) return asm_error(state, line, nameAt, "a macro name is expected");
  if (define_label(state, line, head, true) != 0) return -1;
  const std::int32_t index = asm_findsymbol(state, name);
  if (index < 0 || state.symbols[static_cast<std::size_t>(index)].kind != ASM_SYM_MACRO ||
      !asm_symbolknown(state, state.symbols[static_cast<std::size_t>(index)])) {
    ++state.unknownUses;
    return asm_error(state, line, nameAt, "not defined macro '" + std::string(name) + "'");
  }
  if (state.symbols[static_cast<std::size_t>(index)].definedPass != state.pass)
    state.forwardUses.emplace_back(index, AsmValue{});
  if (state.macroDepth >= ASM_MAXMACRODEPTH) {
    asm_error(state, line, nameAt, "macro recursion too deep");
    state.fatal = true;
    return -1;
  }
  // A copy: the body stays while a call inside it defines the macro again.
  const std::shared_ptr<AsmMacro> macro =
      state.macros[static_cast<std::size_t>(state.symbols[static_cast<std::size_t>(index)].macro)];
  const std::vector<Argument> args = split_arguments(code, c.pos);
  // The lines that paste arguments, one after another, each ending at its
  // entry of `ends`; a line without a reference is the body's own text.
  std::string text;
  std::vector<AsmPaste> pastes;
  std::vector<std::uint32_t> ends(macro->lines.size(), 0);
  std::vector<std::uint32_t> pasteEnds(macro->lines.size(), 0);
  for (std::size_t l = 0; l < macro->lines.size(); ++l) {
    if (macro->pastes[l] != 0) {
      const std::string& body = macro->lines[l];
      const std::size_t lineStart = text.size();
      // '\N' is pasted outside quotes and comments, '@N' everywhere.
      bool quoted = false;
      bool comment = false;
      for (std::size_t i = 0; i < body.size(); ++i) {
        const char ch = body[i];
        if (ch == '"' && !comment) quoted = !quoted;
        if (ch == ';' && !quoted) comment = true;
        const bool paste = i + 1 < body.size() && body[i + 1] >= '1' && body[i + 1] <= '9' &&
                           ((ch == '\\' && !quoted && !comment) || ch == '@');
        if (!paste) {
          text.push_back(ch);
          continue;
        }
        const int n = body[i + 1] - '0';
        ++i;
        if (static_cast<std::size_t>(n) > args.size()) {
          return asm_error(state, line, nameAt,
                           std::to_string(n) + ordinal_suffix(n) + " argument is missing");
        }
        std::string_view arg = args[static_cast<std::size_t>(n - 1)].text;
        if (ch == '@' && arg.size() >= 2 && arg.front() == '"' &&
            asm_stringlength(arg, 0) == arg.size())
          arg = arg.substr(1, arg.size() - 2);
        // One call may grow past the bound before the whole is counted.
        if (text.size() + arg.size() > state.options.maxExpansion) {
          asm_error(state, line, nameAt, "macro expansions too large");
          state.fatal = true;
          return -2;
        }
        AsmPaste p;
        p.from = static_cast<int>(text.size() - lineStart);
        text.append(arg);
        p.to = static_cast<int>(text.size() - lineStart);
        p.origin = asm_place(line, args[static_cast<std::size_t>(n - 1)].column);
        if (p.to > p.from) pastes.push_back(p);
      }
    }
    ends[l] = static_cast<std::uint32_t>(text.size());
    pasteEnds[l] = static_cast<std::uint32_t>(pastes.size());
  }
  if (static_cast<std::size_t>(macro->parameters) < args.size()) {
    const std::size_t extra = args.size() - static_cast<std::size_t>(macro->parameters);
    asm_warning(state, line, nameAt,
                "macro '" + std::string(name) + "' takes " + std::to_string(macro->parameters) +
                    " argument" + (macro->parameters == 1 ? "" : "s") + "; " +
                    std::to_string(extra) + " more ignored");
  }
  // The whole text of every expansion counts, shared lines too, so that
  // calls of a large body inside loops and other calls end within the bound.
  state.expansionBytes += macro->bytes + text.size();
  if (state.expansionBytes > state.options.maxExpansion) {
    asm_error(state, line, nameAt, "macro expansions too large");
    state.fatal = true;
    return -2;
  }
  state.expansions.emplace_back();
  AsmSeq& seq = state.expansions.back();
  seq.storage = std::move(text);
  seq.pastes = std::move(pastes);
  seq.body = macro;
  seq.lines.reserve(macro->lines.size());
  std::uint32_t from = 0;
  std::uint32_t firstPaste = 0;
  for (std::size_t l = 0; l < macro->lines.size(); ++l) {
    AsmLine out;
    out.text = macro->pastes[l] != 0 ? std::string_view(seq.storage).substr(from, ends[l] - from)
                                     : std::string_view(macro->lines[l]);
    out.file = macro->locs[l].file;
    out.line = macro->locs[l].line;
    out.pastes = seq.pastes.data() + firstPaste;
    out.pasteCount =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(pasteEnds[l] - firstPaste, 0xFFFF));
    from = ends[l];
    firstPaste = pasteEnds[l];
    seq.lines.push_back(out);
  }
  asm_findblocks(seq);
  const int savedBlocks = state.blockDepth;
  const int savedLoops = state.loopDepth;
  state.blockDepth = 0;
  state.loopDepth = 0;
  if (macro->opensScope) {
    const std::int32_t parent = state.scopes.empty() ? 0 : state.scopes.back();
    state.scopes.push_back(++state.nextScope);
    state.scopeNames.resize(static_cast<std::size_t>(state.nextScope) + 1);
    state.scopeNames.back().parent = parent;
  }
  ++state.macroDepth;
  state.calls.emplace_back(state.symbols[static_cast<std::size_t>(index)].name,
                           asm_place(line, nameAt));
  if (!enter(state, line)) return -2;
  const ExecResult r = exec_range(state, seq, 0, static_cast<std::int32_t>(seq.lines.size()));
  --state.nesting;
  state.calls.pop_back();
  --state.macroDepth;
  if (macro->opensScope) state.scopes.pop_back();
  state.blockDepth = savedBlocks;
  state.loopDepth = savedLoops;
  // Without a listing, which shows them, an expansion's lines are not needed
  // after the call: memory holds the expansions open, not all of the pass.
  if (!state.options.listing && &state.expansions.back() == &seq) {
    for (AsmState::JumpTarget& target : state.jumpTargets)
      if (target.seq == &seq) target.seq = nullptr;
    state.expansions.pop_back();
  }
  if (r == EXEC_STOP) return -2;
  if (r == EXEC_GOTO) return asm_error(state, line, nameAt, ".goto out of a macro");
  return 0;
}

void list_row(AsmState& state, const AsmLine& line, std::int32_t address) {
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
ExecResult statement(AsmState& state, const AsmSeq& seq, std::int32_t index) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(index)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t startPc = state.pc;
  state.lineBytes.clear();
  AsmLineHead head;
  if (asm_labelhead(state, line, code, &head) != 0 && !head.goesOn) {
    // Defined still, so that its uses report nothing and the first message
    // is the cause.
    define_label(state, line, head);
    return EXEC_OK;
  }
  const std::size_t at = head.rest;
  ExecResult result = EXEC_OK;
  if (at >= code.size()) {
    define_label(state, line, head, true);
  } else if (code[at] == '=') {
    if (assignment(state, line, code, head) == 0 && state.options.listing)
      state.listValue = state.symbols[static_cast<std::size_t>(state.lineLabel)].value.value;
  } else if (code[at] == '*') {
    // The label names the program counter before the origin moves it.
    define_label(state, line, head, true);
    origin(state, line, code, at);
  } else if (code[at] == '#') {
    // The call's row comes before the rows of its expansion.
    list_row(state, line, startPc);
    return macro_call(state, line, code, head) == -2 ? EXEC_STOP : EXEC_OK;
  } else if (code[at] == '.') {
    std::size_t after;
    const std::string_view word = directive_word(code, at, &after);
    const AsmDirective* directive = asm_finddirective(word);
    if (directive == nullptr) {
      define_label(state, line, head);
      asm_error(state, line, at, "unknown directive '." + std::string(word) + "'");
    } else {
      AsmDirectiveCall call{state, line, code, head, at, after, seq, index};
      state.lineLabel = -1;
      if (directive->defines != DEFINES_ITSELF && define_label(state, line, head) != 0) {
        list_row(state, line, startPc);
        return EXEC_OK;
      }
      const std::int32_t label = state.lineLabel;
      // An included file's rows come after the row that includes it.
      const bool includes = asm_sameword(word, "include");
      if (includes) list_row(state, line, startPc);
      const int r = directive->run(call);
      if (includes) return state.fatal ? EXEC_STOP : EXEC_OK;
      label_size(state, label, startPc);
      if (r == DIRECTIVE_END) result = EXEC_END;
      if (r == DIRECTIVE_GOTO) result = EXEC_GOTO;
      if (state.fatal) result = EXEC_STOP;
    }
  } else if (asm_namestart(code[at])) {
    state.lineLabel = -1;
    if (define_label(state, line, head, true) == 0) {
      const std::int32_t label = state.lineLabel;
      const std::uint32_t unknown = state.unknownUses;
      instruction(state, line, code, at);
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
  list_row(state, line, startPc);
  return result;
}

// The label of a block line, defined at the program counter.
std::size_t block_head(AsmState& state, const AsmLine& line, std::string_view code, bool define) {
  AsmLineHead head;
  // The end of the line stands for "nothing follows", which keeps the returned position valid for
  // the parsing after it.
  if (asm_labelhead(state, line, code, &head) != 0) return code.size();
  if (define) define_label(state, line, head);
  std::size_t after;
  directive_word(code, head.rest, &after);
  return after;
}

int block_value(AsmState& state, const AsmLine& line, std::string_view code, std::size_t pos,
                AsmValue* value) {
  AsmCursor c{state, line, code, pos};
  if (asm_expr(c, value) != 0) return -1;
  asm_skipspace(c);
  if (!asm_atend(c)) return asm_error(state, line, c.pos, "unexpected text after the value");
  return 0;
}

// A loop's iteration past the limit ends the loop with an error. Each
// iteration also counts as a line of the pass, so loops nested in loops
// whose bodies assemble nothing still end within the pass's bound.
bool too_many(AsmState& state, const AsmLine& line, std::uint32_t count) {
  // Shares linesRun with exec_range, and going past the limit is fatal.
  if (++state.linesRun > state.options.maxLines) {
    asm_error(state, line, 0, "too many lines assembled in one pass");
    state.fatal = true;
    return true;
  }
  // count starts at 0, so exactly ASM_MAXITERATIONS iterations run before this error. It ends the
  // loop but not the pass.
  if (count < ASM_MAXITERATIONS) return false;
  asm_error(state, line, 0, "more than 65536 iterations");
  return true;
}

// .for v=start,cond,v=next: its three parts.
struct ForParts {
  // Half-open ranges of columns in the whole line, so that errors found in a part need no
  // conversion.
  std::size_t from[3];
  std::size_t to[3];
};

// Splits at commas outside double quotes and round brackets. In ".for i=3,i,i=i-1" with pos 4 the
// parts are columns 4 to 8, 9 to 10 and 11 to 16, the end not included; the end of the line closes
// the third.
int for_parts(AsmState& state, const AsmLine& line, std::string_view code, std::size_t pos,
              ForParts* parts) {
  int n = 0;
  int depth = 0;
  bool quoted = false;
  std::size_t start = pos;
  for (std::size_t i = pos; i <= code.size(); ++i) {
    const char ch = i < code.size() ? code[i] : ',';
    if (quoted) {
      if (ch == '"') quoted = false;
      if (i < code.size()) continue;
    }
    if (ch == '"') quoted = true;
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    if (ch == ',' && (depth == 0 || i == code.size())) {
      // Tested before the store, because the arrays hold three entries.
      if (n == 3) return asm_error(state, line, i, "'.for' takes three parts");
      parts->from[n] = start;
      parts->to[n] = i;
      ++n;
      start = i + 1;
    }
  }
  if (n != 3) return asm_error(state, line, pos, "'.for' takes three parts");
  return 0;
}

// "name = value" between from and to, as a .var.
int for_assign(AsmState& state, const AsmLine& line, std::string_view code, std::size_t from,
               std::size_t to) {
  // Cut at the end of the part but not at its start: the cursor cannot run into the next part, and
  // its positions remain columns of the line.
  const std::string_view part = code.substr(0, to);
  AsmCursor c{state, line, part, from};
  asm_skipspace(c);
  const std::size_t nameAt = c.pos;
  const std::string_view name = asm_readname(c);
  asm_skipspace(c);
  if (name.empty() || asm_atend(c) || part[c.pos] != '=')
    return asm_error(state, line, c.pos, "'=' expected");
  ++c.pos;
  AsmValue value;
  if (asm_expr(c, &value) != 0) return -1;
  asm_skipspace(c);
  if (!asm_atend(c)) return asm_error(state, line, c.pos, "unexpected text in '.for'");
  if (reserved_name(name)) return asm_error(state, line, nameAt, "a register name");
  return asm_define(state, line, nameAt, name, ASM_SYM_VAR, value) < 0 ? -1 : 0;
}

// A .goto that travels through a block comes back as EXEC_GOTO.
bool passes_on(ExecResult r) { return r != EXEC_OK; }

// Runs a .rept or .for block whose opener is line i, and sets *resume to the line behind the
// closer. With no closer the body reaches to end, and the error comes after it has run, so faults
// inside the body are reported as well.
ExecResult exec_loop(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                     std::int32_t* resume) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t closer = line.match;
  const std::int32_t bodyEnd = closer < 0 ? end : closer;
  *resume = closer < 0 ? end : closer + 1;
  const std::size_t after = block_head(state, line, code, true);
  list_row(state, line, state.pc);
  ExecResult r = EXEC_OK;
  ++state.blockDepth;
  ++state.loopDepth;
  state.openBlocks.push_back(asm_place(line, 0));
  if (line.block == BLOCK_REPT) {
    AsmValue count;
    // A count without a value runs the body zero times in this pass.
    if (block_value(state, line, code, after, &count) == 0 && count.known) {
      for (std::uint32_t n = 0; n < count.value; ++n) {
        if (too_many(state, line, n)) break;
        r = exec_range(state, seq, i + 1, bodyEnd);
        if (passes_on(r)) break;
      }
    }
  } else {
    ForParts parts;
    if (for_parts(state, line, code, after, &parts) == 0 &&
        for_assign(state, line, code, parts.from[0], parts.to[0]) == 0) {
      // The condition is parsed anew before each iteration and the step runs after the body. With
      // i=3,i,i=i-1 the body sees 3, 2 and 1, and i is 0 afterwards.
      for (std::uint32_t n = 0;; ++n) {
        AsmValue cond;
        AsmCursor c{state, line, code.substr(0, parts.to[1]), parts.from[1]};
        if (asm_expr(c, &cond) != 0 || !cond.known || cond.value == 0) break;
        asm_skipspace(c);
        if (!asm_atend(c)) {
          asm_error(state, line, c.pos, "unexpected text in '.for'");
          break;
        }
        if (too_many(state, line, n)) break;
        r = exec_range(state, seq, i + 1, bodyEnd);
        // Leaves before the step is assigned, so after a .goto out of the loop the variable still
        // has the value of the interrupted iteration.
        if (passes_on(r)) break;
        if (for_assign(state, line, code, parts.from[2], parts.to[2]) != 0) break;
      }
    }
  }
  --state.loopDepth;
  --state.blockDepth;
  state.openBlocks.pop_back();
  // After .end the missing closer is no error, as the rest of the source is not looked at.
  if (closer < 0 && r != EXEC_END) asm_error(state, line, 0, "closing directive '.next' not found");
  if (closer >= 0 && r == EXEC_OK)
    list_row(state, seq.lines[static_cast<std::size_t>(closer)], state.pc);
  return r;
}

// Tests the value as a signed 16-bit number for ifpl and ifmi: $FFFF is minus, $7FFF is plus, and
// 0 counts as plus. Words other than the three named here hold for any value but 0.
bool condition_holds(std::string_view word, std::uint16_t value) {
  if (asm_sameword(word, "ifeq")) return value == 0;
  if (asm_sameword(word, "ifpl")) return (value & 0x8000) == 0;
  if (asm_sameword(word, "ifmi")) return (value & 0x8000) != 0;
  return value != 0;
}

// Walks the chain of branches through line.next, from the opener over .elsif and .else to the
// closer in line.match, and runs at most one of them. *resume is set to the line behind the
// closer.
ExecResult exec_if(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                   std::int32_t* resume) {
  const AsmLine& opener = seq.lines[static_cast<std::size_t>(i)];
  const std::int32_t closer = opener.match;
  *resume = closer < 0 ? end : closer + 1;
  // Set once a branch has run or a condition had no value; from then on no further branch runs.
  bool taken = false;
  // Whether the branch looked at last has run, which decides about a label on the closing line.
  bool lastTaken = false;
  bool sawElse = false;
  ExecResult r = EXEC_OK;
  ++state.blockDepth;
  state.openBlocks.push_back(asm_place(opener, 0));
  std::int32_t branch = i;
  while (branch >= 0 && branch < end) {
    const AsmLine& line = seq.lines[static_cast<std::size_t>(branch)];
    const std::string_view code = asm_linecode(line);
    // A further branch after .else is refused, whether or not the .else itself ran.
    if (branch != i && sawElse) {
      asm_error(state, line, 0, "'.endif' expected");
      break;
    }
    AsmLineHead head;
    asm_labelhead(state, line, code, &head);
    std::size_t after;
    const std::string_view word = directive_word(code, head.rest, &after);
    bool run = false;
    list_row(state, line, state.pc);
    if (line.block == BLOCK_ELSE) {
      sawElse = true;
      run = !taken;
    } else if (!taken) {
      // Defined before the condition is evaluated, so the condition may already use the label.
      if (branch == i) define_label(state, line, head);
      AsmValue value;
      if (block_value(state, line, code, after, &value) == 0 && value.known)
        run = condition_holds(word, value.value);
      // A condition without a value runs no branch of the block in this
      // pass, as in the reference: no branch runs on a guessed value.
      else
        taken = true;
    }
    const std::int32_t next = line.next < 0 ? end : line.next;
    lastTaken = run;
    if (run) {
      taken = true;
      r = exec_range(state, seq, branch + 1, next);
      if (passes_on(r)) break;
    }
    // The closer is no branch and is handled after the loop.
    if (line.next < 0 || next == closer) break;
    branch = next;
  }
  --state.blockDepth;
  state.openBlocks.pop_back();
  if (closer < 0) {
    if (r != EXEC_END) asm_error(state, opener, 0, "closing directive '.endif' not found");
  } else if (r == EXEC_OK) {
    const AsmLine& line = seq.lines[static_cast<std::size_t>(closer)];
    // A label on the .endif line belongs to the branch directly above it: if that branch was
    // passed over, the label is not defined.
    if (lastTaken) block_head(state, line, asm_linecode(line), true);
    list_row(state, line, state.pc);
  }
  return r;
}

ExecResult exec_scope(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                      std::int32_t* resume) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t closer = line.match;
  *resume = closer < 0 ? end : closer + 1;
  AsmLineHead head;
  if (asm_labelhead(state, line, code, &head) == 0) define_label(state, line, head);
  list_row(state, line, state.pc);
  const std::int32_t id = ++state.nextScope;
  state.scopeNames.resize(static_cast<std::size_t>(id) + 1);
  state.scopeNames[static_cast<std::size_t>(id)] =
      AsmState::ScopeName{state.scopes.empty() ? 0 : state.scopes.back(), std::string(head.label)};
  state.scopes.push_back(id);
  state.openBlocks.push_back(asm_place(line, 0));
  const ExecResult r = exec_range(state, seq, i + 1, closer < 0 ? end : closer);
  state.openBlocks.pop_back();
  state.scopes.pop_back();
  if (closer < 0) {
    if (r != EXEC_END) asm_error(state, line, 0, "closing directive '.endblock' not found");
  } else if (r == EXEC_OK) {
    const AsmLine& last = seq.lines[static_cast<std::size_t>(closer)];
    block_head(state, last, asm_linecode(last), true);
    list_row(state, last, state.pc);
  }
  return r;
}

void exec_macro(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                std::int32_t* resume) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t closer = line.match;
  *resume = closer < 0 ? end : closer + 1;
  AsmLineHead head;
  if (asm_labelhead(state, line, code, &head) != 0) return;
  if (closer < 0) {
    asm_error(state, line, 0, "closing directive '.endm' not found");
    return;
  }
  if (head.label.empty()) {
    asm_error(state, line, head.rest, "label required");
    return;
  }
  const std::int32_t index =
      asm_define(state, line, head.labelColumn, head.label, ASM_SYM_MACRO, AsmValue{});
  if (index < 0) return;
  auto macro = std::make_shared<AsmMacro>();
  std::size_t after;
  macro->opensScope = !asm_sameword(directive_word(code, head.rest, &after), "segment");
  for (std::int32_t l = i + 1; l < closer; ++l) {
    const AsmLine& body = seq.lines[static_cast<std::size_t>(l)];
    macro->lines.emplace_back(body.text);
    macro->locs.push_back(AsmLoc{body.file, body.line, 1});
    // Every reference counts, even one inside quotes or a comment that is
    // not pasted, so that no call the reference takes has too many arguments.
    bool pastes = false;
    for (std::size_t at = 0; at + 1 < body.text.size(); ++at) {
      const char ch = body.text[at];
      const char digit = body.text[at + 1];
      if ((ch == '\\' || ch == '@') && digit >= '1' && digit <= '9') {
        macro->parameters = std::max(macro->parameters, digit - '0');
        pastes = true;
      }
    }
    macro->pastes.push_back(pastes ? 1 : 0);
    macro->bytes += body.text.size();
  }
  AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
  if (symbol.macro < 0) {
    symbol.macro = static_cast<std::int32_t>(state.macros.size());
    state.macros.emplace_back();
  }
  state.macros[static_cast<std::size_t>(symbol.macro)] = std::move(macro);
  // The definition's rows have no bytes: its lines are listed again where a
  // call expands them.
  for (std::int32_t l = i; l <= closer; ++l)
    list_row(state, seq.lines[static_cast<std::size_t>(l)], state.pc);
}

ExecResult exec_range(AsmState& state, const AsmSeq& seq, std::int32_t begin, std::int32_t end) {
  std::int32_t i = begin;
  while (i < end) {
    const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
    if (++state.linesRun > state.options.maxLines) {
      asm_error(state, line, 0, "too many lines assembled in one pass");
      state.fatal = true;
      return EXEC_STOP;
    }
    ExecResult r = EXEC_OK;
    std::int32_t resume = i + 1;
    const bool opens = line.block == BLOCK_REPT || line.block == BLOCK_FOR ||
                       line.block == BLOCK_IF || line.block == BLOCK_SCOPE;
    if (opens && !enter(state, line)) return EXEC_STOP;
    switch (line.block) {
      case BLOCK_NONE:
        r = statement(state, seq, i);
        break;
      case BLOCK_REPT:
      case BLOCK_FOR:
        r = exec_loop(state, seq, i, end, &resume);
        break;
      case BLOCK_IF:
        r = exec_if(state, seq, i, end, &resume);
        break;
      case BLOCK_MACRO:
        exec_macro(state, seq, i, end, &resume);
        break;
      case BLOCK_SCOPE:
        r = exec_scope(state, seq, i, end, &resume);
        break;
      case BLOCK_ENDSCOPE:
        asm_error(state, line, 0, "opening directive '.block' not found");
        break;
      case BLOCK_ELSIF:
      case BLOCK_ELSE:
      case BLOCK_ENDIF:
        asm_error(state, line, 0, "opening directive '.if' not found");
        break;
      case BLOCK_NEXT:
        asm_error(state, line, 0, "opening directive '.rept' or '.for' not found");
        break;
      case BLOCK_ENDM:
        asm_error(state, line, 0, "opening directive '.macro' not found");
        break;
    }
    if (opens) --state.nesting;
    if (state.fatal) return EXEC_STOP;
    if (r == EXEC_GOTO) {
      if (state.gotoSeq == &seq && state.gotoLine >= begin && state.gotoLine < end) {
        i = state.gotoLine + 1;
        continue;
      }
      return r;
    }
    if (r != EXEC_OK) return r;
    i = resume;
  }
  return EXEC_OK;
}

void start_pass(AsmState& state) {
  ++state.pass;
  state.pc = 0;
  if (state.image.empty()) {
    state.image.resize(0x10000);
    state.written.resize(0x10000);
  } else if (state.highWritten >= state.lowWritten) {
    const auto from = static_cast<std::ptrdiff_t>(state.lowWritten);
    const auto to = static_cast<std::ptrdiff_t>(state.highWritten) + 1;
    std::fill(state.image.begin() + from, state.image.begin() + to, 0);
    std::fill(state.written.begin() + from, state.written.begin() + to, 0);
  }
  state.lowWritten = 0x10000;
  state.highWritten = -1;
  state.diags.clear();
  state.diagIndex.clear();
  state.errorCount = 0;
  state.calls.clear();
  state.overlapLine = nullptr;
  state.failed = false;
  state.fatal = false;
  state.changed = false;
  state.lastChanged = -1;
  state.forwardUses.clear();
  state.outerUses.clear();
  state.unknownUses = 0;
  state.pendingUnknown = AsmLoc{0, 0, 1};
  state.pendingName.clear();
  state.openBlocks.clear();
  state.scopes.clear();
  state.nextScope = 0;
  state.scopeNames.assign(1, AsmState::ScopeName{});
  state.nesting = 0;
  state.macroDepth = 0;
  state.includeStack.clear();
  state.expansions.clear();
  state.listing.clear();
  state.pastEnd = false;
  state.blockDepth = 0;
  state.loopDepth = 0;
  state.gotoSeq = nullptr;
  state.linesRun = 0;
  state.definitions = 0;
  state.patches.clear();
  state.undefined.clear();
  state.patchedUses = 0;
  state.undefinedErrors = 0;
  state.patching = false;
  state.patchFailed = false;
  state.expansionBytes = 0;
}

// A pass is the last one when every value it used ahead of its definition
// is the value defined later in the pass, and names it used without a value
// stay undefined (no definition is new or moved, so another pass would see
// the same).
bool use_settled(const AsmState& state, const AsmSymbol& symbol, const AsmValue& used) {
  // The width must match too, since the same number in another width can give an instruction
  // another length.
  return symbol.definedPass == state.pass && symbol.value.value == used.value &&
         symbol.value.width == used.width;
}

bool settled(const AsmState& state) {
  for (const auto& [index, used] : state.forwardUses)
    if (!use_settled(state, state.symbols[static_cast<std::size_t>(index)], used)) return false;
  if (!asm_outerusesstand(state)) return false;
  return state.unknownUses == 0 || !state.changed;
}

// After pass 1: when its only uses without a value were in the patches and
// its only errors reported them, assembles the patches again with the
// values the pass defined. True when each patch keeps the length pass 1
// gave it and has no fault, so that the image is the one a second pass
// would give.
bool patch_pass(AsmState& state) {
  if (state.pass != 1 || state.fatal || state.options.listing || state.patches.empty() ||
      state.unknownUses != state.patchedUses || !state.diags.empty() ||
      state.undefined.size() != state.undefinedErrors || !asm_outerusesstand(state))
    return false;
  const std::size_t reports = state.diags.size();
  const std::int32_t pc = state.pc;
  state.patching = true;
  bool same = true;
  for (const AsmState::Patch& patch : state.patches) {
    state.pc = patch.pc;
    const std::size_t diags = state.diags.size();
    instruction(state, *patch.line, asm_linecode(*patch.line), patch.at);
    bool fault = state.patchFailed;
    for (std::size_t i = diags; i < state.diags.size(); ++i)
      fault = fault || !state.diags[i].warning;
    if (state.pc - patch.pc != patch.length || fault) {
      same = false;
      break;
    }
  }
  state.patching = false;
  state.pc = pc;
  if (!same) {
    state.diags.resize(reports);
    state.diagIndex.clear();
    return false;
  }
  // What is left are the warnings of the patches, in the order of their lines.
  state.diags.erase(state.diags.begin(),
                    state.diags.begin() + static_cast<std::ptrdiff_t>(reports));
  state.diagIndex.clear();
  state.undefined.clear();
  state.failed = false;
  return true;
}

// Pass 1's short "not defined symbol" errors among the other diagnostics.
void report_undefined(AsmState& state) {
  if (state.undefined.empty()) return;
  std::vector<AsmDiag> diags;
  diags.reserve(state.diags.size() + state.undefined.size());
  std::size_t next = 0;
  for (const AsmState::Undefined& u : state.undefined) {
    for (; next < u.before; ++next) diags.push_back(std::move(state.diags[next]));
    const std::string& name = state.symbols[static_cast<std::size_t>(u.symbol)].name;
    AsmDiag diag;
    diag.loc = u.loc;
    diag.text = "not defined symbol '" + name + "'";
    diags.push_back(std::move(diag));
  }
  for (; next < state.diags.size(); ++next) diags.push_back(std::move(state.diags[next]));
  state.diags = std::move(diags);
  state.diagIndex.clear();
  state.undefined.clear();
}

// The labels marked by define_label that the last pass did not use.
void warn_indented(AsmState& state) {
  for (const AsmSymbol& symbol : state.symbols)
    if (symbol.indented && symbol.kind == ASM_SYM_LABEL && symbol.definedPass == state.pass &&
        symbol.usedPass != state.pass) {
      AsmLine line;
      line.file = symbol.loc.file;
      line.line = symbol.loc.line;
      asm_warning(state, line, static_cast<std::size_t>(symbol.loc.column - 1),
                  "label not on left side");
    }
}

int run_passes(AsmState& state, int file) {
  const AsmSeq& seq = *state.files[static_cast<std::size_t>(file)].seq;
  // A program defines or uses a new name on fewer than one line in three; a
  // table sized for that stays small enough to be read from the cache, and
  // grows for more.
  asm_reservesymbols(state, seq.lines.size() / 3);
  state.pass = 0;
  for (int pass = 1; pass <= ASM_MAXPASSES; ++pass) {
    start_pass(state);
    static const AsmLine kCommandLine{};
    for (const auto& [name, value] : state.options.defines)
      asm_define(state, kCommandLine, 0, name, ASM_SYM_CONST, AsmValue{value, ASM_WIDTH_INT, true});
    state.includeStack.push_back(file);
    const ExecResult r = exec_range(state, seq, 0, static_cast<std::int32_t>(seq.lines.size()));
    asm_flushoverlap(state);
    if (r == EXEC_GOTO) asm_error_at(state, AsmLoc{file, 0, 1}, ".goto target not found");
    state.passes = pass;
    // The patches stand for the second pass.
    if (patch_pass(state)) {
      state.passes = 2;
      warn_indented(state);
      return 0;
    }
    if (state.fatal || settled(state)) {
      report_undefined(state);
      warn_indented(state);
      if (!state.failed && state.pendingUnknown.line > 0)
        asm_error_at(state, state.pendingUnknown, "not defined symbol '" + state.pendingName + "'");
      return state.failed ? -1 : 0;
    }
  }
  // What keeps moving: of the definitions that contradict a value used
  // ahead of them and the labels on statements whose size changed, the one
  // defined first in the pass.
  const AsmSymbol* first = nullptr;
  const auto consider = [&](const AsmSymbol& symbol) {
    if (first == nullptr || symbol.order < first->order) first = &symbol;
  };
  for (const auto& [index, used] : state.forwardUses) {
    const AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
    if (symbol.definedPass == state.pass && symbol.value.value != used.value) consider(symbol);
  }
  for (const AsmSymbol& symbol : state.symbols)
    if (symbol.kind == ASM_SYM_LABEL && symbol.definedPass == state.pass &&
        symbol.sizeMovedPass == state.pass)
      consider(symbol);
  if (first == nullptr && state.lastChanged >= 0)
    first = &state.symbols[static_cast<std::size_t>(state.lastChanged)];
  // Otherwise a pass left out a definition that an earlier line used, or
  // gave it another width: every pass that does not settle has one of these.
  if (first == nullptr) {
    for (const auto& [index, used] : state.forwardUses) {
      const AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
      if (!use_settled(state, symbol, used)) consider(symbol);
    }
  }
  const std::string name = first != nullptr ? first->name : std::string();
  const AsmLoc loc = first != nullptr ? first->loc : AsmLoc{};
  state.diags.clear();
  state.diagIndex.clear();
  state.errorCount = 0;
  asm_error_at(state, loc, "can't calculate stable value '" + name + "'");
  return -1;
}
}  // namespace

int asm_include(AsmState& state, const AsmLine& line, std::size_t column, int file) {
  if (std::find(state.includeStack.begin(), state.includeStack.end(), file) !=
      state.includeStack.end())
    return asm_error(state, line, column, "the file includes itself");
  if (state.includeStack.size() >= static_cast<std::size_t>(ASM_MAXINCLUDEDEPTH))
    return asm_error(state, line, column, "files included too deeply");
  const AsmSeq& seq = *state.files[static_cast<std::size_t>(file)].seq;
  state.includeStack.push_back(file);
  const int savedBlocks = state.blockDepth;
  std::vector<AsmLoc> savedOpen;
  savedOpen.swap(state.openBlocks);
  state.blockDepth = 0;
  const bool entered = enter(state, line);
  const ExecResult r =
      entered ? exec_range(state, seq, 0, static_cast<std::int32_t>(seq.lines.size())) : EXEC_STOP;
  if (entered) --state.nesting;
  state.blockDepth = savedBlocks;
  state.openBlocks.swap(savedOpen);
  state.includeStack.pop_back();
  if (r == EXEC_GOTO) return asm_error(state, line, column, ".goto out of an included file");
  return 0;
}

int asm_assemblefile(AsmState& state, const std::string& path) {
  std::string problem;
  const int file = asm_readfile(state, path, path, true, &problem);
  if (file < 0) {
    state.files.push_back(AsmFile{path, path, {}, {}, nullptr});
    state.diags.clear();
    state.diagIndex.clear();
    asm_error_at(state, AsmLoc{static_cast<int>(state.files.size() - 1), 0, 0},
                 "can't open file: " + problem);
    return -1;
  }
  state.dependencies.assign(1, path);
  return run_passes(state, file);
}

// Assembles text held in memory; name takes the place of the path in the file entry and in the
// dependencies.
int asm_assembletext(AsmState& state, const std::string& name, std::string text) {
  const int file = asm_addfile(state, name, name, std::move(text), true);
  state.dependencies.assign(1, name);
  return run_passes(state, file);
}

void AsmStateFree::operator()(AsmState* state) const { delete state; }

AsmStatePtr asm_newstate(const AsmOptions& options) {
  AsmStatePtr state(new AsmState);
  state->options = options;
  return state;
}
