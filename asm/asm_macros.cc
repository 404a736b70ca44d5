/*
 * Stores macro bodies and expands calls of them. A definition copies its lines into an AsmMacro,
 * marks those that refer to arguments and hangs the result on the symbol of its label. A call
 * splits its arguments, pastes them into the marked lines, builds an AsmSeq of views on the pasted
 * text and the stored body, and runs it through asm_execrange, which may lead to further calls.
 * The state carries the macros, the open expansions, the scopes and the depth counters, and a call
 * that runs to its end puts back what it pushed there.
 */
#include "asm_macros.h"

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

namespace {
// The arguments of a macro call, split at commas outside quotes and
// brackets, without the white space around them.
struct Argument {
  std::string_view text;
  std::size_t column;
};

// An argument may be empty but keeps its place: "1,,2" gives three, and a comma at the very end
// adds an empty one. A blank rest of the line gives none. The texts are views into `code`, and the
// columns let a fault in pasted text point at the call.
std::vector<Argument> split_arguments(std::string_view code, std::size_t pos) {
  std::vector<Argument> args;
  while (pos < code.size() && asm_space(code[pos])) ++pos;
  if (pos >= code.size()) return args;
  int depth = 0;
  char quote = 0;
  std::size_t start = pos;
  for (std::size_t i = pos; i <= code.size(); ++i) {
    // One step past the end a comma is made up, so the last argument is stored by the same branch
    // as the others. That step also ends an argument whose quote or bracket was never closed.
    const char ch = i < code.size() ? code[i] : ',';
    if (quote != 0) {
      if (ch == quote) quote = 0;
      if (i < code.size()) continue;
    }
    if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '(' || ch == '[' || ch == '{') {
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

const char* ordinal_suffix(int n) { return n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th"; }

}  // namespace

int asm_macrocall(AsmState& state, const AsmLine& line, std::string_view code,
                  const AsmLineHead& head) {
  AsmCursor c{state, line, code, head.rest + 1};
  asm_skipspace(c);
  const std::size_t nameAt = c.pos;
  const std::string_view name = asm_readname(c);
  if (name.empty()) return asm_error(state, line, nameAt, "a macro name is expected");
  // This comes before the lookup of the macro, so the label on the line does not depend on whether
  // the macro is found.
  if (asm_definelabel(state, line, head, true) != 0) return -1;
  const std::int32_t index = asm_findsymbol(state, name);
  if (index < 0 || state.symbols[static_cast<std::size_t>(index)].kind != ASM_SYM_MACRO ||
      !asm_symbolknown(state, state.symbols[static_cast<std::size_t>(index)])) {
    ++state.unknownUses;
    return asm_error(state, line, nameAt, "not defined macro '" + std::string(name) + "'");
  }
  // The macro is known from another pass but not yet defined in this one, so the body expanded is
  // the one stored before. The use is noted as a forward use.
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
  // Offsets rather than views, because `text` may move while it grows. The views are cut further
  // down, once the text has its final home in `seq.storage`.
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
        // The state follows the body's own characters, not the pasted ones, so a quote or ';'
        // inside an argument does not change how the rest of the line is read.
        if (ch == '"' && !comment) quoted = !quoted;
        if (ch == ';' && !quoted) comment = true;
        const bool paste = i + 1 < body.size() && body[i + 1] >= '1' && body[i + 1] <= '9' &&
                           ((ch == '\\' && !quoted && !comment) || ch == '@');
        if (!paste) {
          text.push_back(ch);
          continue;
        }
        // A reference is one digit long: "\12" is argument 1 followed by the character 2.
        const int n = body[i + 1] - '0';
        ++i;
        // Nothing has been pushed on the state up to here, so this return has nothing to undo.
        if (static_cast<std::size_t>(n) > args.size()) {
          return asm_error(state, line, nameAt,
                           std::to_string(n) + ordinal_suffix(n) + " argument is missing");
        }
        // '@N' drops the quotes of an argument that is one whole string: for the argument "ab" in
        // quotes, '@1' pastes ab, while '\1' pastes it with its quotes.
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
        // The range is half open and counts from the start of the expanded line. The body line "
        // lda #\1" called with $12 gives from 6, to 9, with the argument's place in the call as
        // origin.
        AsmPaste p;
        p.from = static_cast<int>(text.size() - lineStart);
        text.append(arg);
        p.to = static_cast<int>(text.size() - lineStart);
        p.origin = asm_place(line, args[static_cast<std::size_t>(n - 1)].column);
        // An empty argument covers no column, so it needs no entry.
        if (p.to > p.from) pastes.push_back(p);
      }
    }
    ends[l] = static_cast<std::uint32_t>(text.size());
    pasteEnds[l] = static_cast<std::uint32_t>(pastes.size());
  }
  // `parameters` is the highest number the body refers to, not how many it uses. A body with '\1'
  // and '\3' takes three, so a call with four gets the warning for one.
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
  // With a listing the expansion outlives this call, and lines without a paste are views into the
  // body, so the sequence has to share its ownership.
  seq.body = macro;
  seq.lines.reserve(macro->lines.size());
  std::uint32_t from = 0;
  std::uint32_t firstPaste = 0;
  for (std::size_t l = 0; l < macro->lines.size(); ++l) {
    AsmLine out;
    // A line without a paste added nothing to the text, so its end equals the previous one and
    // `from` stays right for the next line.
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
  // Blocks and loops are counted afresh inside the body, so those around the call do not count as
  // open there. The saved depths come back after the run, whatever its result.
  state.blockDepth = 0;
  state.loopDepth = 0;
  if (macro->opensScope) {
    const std::int32_t parent = state.scopes.empty() ? 0 : state.scopes.back();
    // A new number for each call keeps the labels of two expansions of one macro apart. The
    // scope's name stays empty, which is what keeps these labels out of the label files.
    state.scopes.push_back(++state.nextScope);
    state.scopeNames.resize(static_cast<std::size_t>(state.nextScope) + 1);
    state.scopeNames.back().parent = parent;
  }
  ++state.macroDepth;
  state.calls.emplace_back(state.symbols[static_cast<std::size_t>(index)].name,
                           asm_place(line, nameAt));
  if (!asm_enter(state, line)) return -2;
  const AsmExecResult r = asm_execrange(state, seq, 0, static_cast<std::int32_t>(seq.lines.size()));
  --state.nesting;
  state.calls.pop_back();
  --state.macroDepth;
  if (macro->opensScope) state.scopes.pop_back();
  state.blockDepth = savedBlocks;
  state.loopDepth = savedLoops;
  // Without a listing, which shows them, an expansion's lines are not needed
  // after the call: memory holds the expansions open, not all of the pass.
  if (!state.options.listing && &state.expansions.back() == &seq) {
    // Jump targets may point into this expansion; they are cleared first, or they would dangle
    // once it is popped.
    for (AsmState::JumpTarget& target : state.jumpTargets)
      if (target.seq == &seq) target.seq = nullptr;
    state.expansions.pop_back();
  }
  if (r == EXEC_STOP) return -2;
  // A jump is not followed past the call: the result ends here as an error at the macro's name.
  if (r == EXEC_GOTO) return asm_error(state, line, nameAt, ".goto out of a macro");
  return 0;
}

void asm_execmacro(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                   std::int32_t* resume) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
  const std::string_view code = asm_linecode(line);
  // The index of the closing line, negative when there is none. `resume` is set before any check,
  // so after an error the body is still skipped and not assembled as plain statements.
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
  // A body opened by "segment" gets no scope of its own: labels in it belong to the scope of the
  // call.
  macro->opensScope = !asm_sameword(asm_directiveword(code, head.rest, &after), "segment");
  for (std::int32_t l = i + 1; l < closer; ++l) {
    const AsmLine& body = seq.lines[static_cast<std::size_t>(l)];
    // Copied as a string, because the definition may itself stand in an expansion, whose text is
    // gone after its call.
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
  // A symbol keeps its slot when it is defined again, and the new body replaces the old one there.
  // Calls still running hold their own pointer to the old body.
  if (symbol.macro < 0) {
    symbol.macro = static_cast<std::int32_t>(state.macros.size());
    state.macros.emplace_back();
  }
  state.macros[static_cast<std::size_t>(symbol.macro)] = std::move(macro);
  // The definition's rows have no bytes: its lines are listed again where a
  // call expands them.
  for (std::int32_t l = i; l <= closer; ++l)
    asm_listrow(state, seq.lines[static_cast<std::size_t>(l)], state.pc);
}
