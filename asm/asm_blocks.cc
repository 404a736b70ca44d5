/*
 * Runs a range of lines in order: plain lines go to asm_statement, and a block's opener goes to a
 * handler that runs the body by calling asm_execrange again, so nested blocks become nested calls.
 * The handlers rely on links already set in the lines: match is the index of the closer and next
 * that of the following branch, negative when there is none. Each handler gives back the line to
 * go on from in resume. A result other than EXEC_OK unwinds the handlers one by one, each undoing
 * the depths and stacks it raised, until a range holds the .goto target or the run ends.
 */
#include "asm_blocks.h"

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
// The label of a block line, defined at the program counter.
std::size_t block_head(AsmState& state, const AsmLine& line, std::string_view code, bool define) {
  AsmLineHead head;
  // A label that fails to parse gives the end of the text, so the caller finds nothing after it to
  // read as a value.
  if (asm_labelhead(state, line, code, &head) != 0) return code.size();
  if (define) asm_definelabel(state, line, head);
  std::size_t after;
  asm_directiveword(code, head.rest, &after);
  return after;
}

// The expression must fill the rest of the line. Trailing text fails the call even though value
// has been written by then, so callers test the result before they look at value.known.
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
  if (++state.linesRun > state.options.maxLines) {
    asm_error(state, line, 0, "too many lines assembled in one pass");
    state.fatal = true;
    return true;
  }
  // count starts at 0, so 65535, the 65536th iteration, still passes; 65536 fails before the body
  // runs once more.
  if (count < ASM_MAXITERATIONS) return false;
  asm_error(state, line, 0, "more than 65536 iterations");
  return true;
}

// .for v=start,cond,v=next: its three parts.
struct ForParts {
  std::size_t from[3];
  std::size_t to[3];
};

// Splits at commas outside quotes and parentheses. For "i=0,i<8,i=i+1" read from 0 the parts are
// [0,3), [4,7) and [8,13); a fourth part is an error, and so are fewer than three.
int for_parts(AsmState& state, const AsmLine& line, std::string_view code, std::size_t pos,
              ForParts* parts) {
  int n = 0;
  int depth = 0;
  bool quoted = false;
  std::size_t start = pos;
  for (std::size_t i = pos; i <= code.size(); ++i) {
    // The step past the last character acts as a comma, which closes the last part even when a
    // quote or parenthesis is still open there.
    const char ch = i < code.size() ? code[i] : ',';
    if (quoted) {
      if (ch == '"') quoted = false;
      if (i < code.size()) continue;
    }
    if (ch == '"') quoted = true;
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    if (ch == ',' && (depth == 0 || i == code.size())) {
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
  // The text is cut at its end only, so c.pos stays a column of the whole line, as the errors
  // need.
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
  if (asm_reservedname(name)) return asm_error(state, line, nameAt, "a register name");
  // The value was worked out before the name is set, so in "i=i+1" the right side still reads the
  // value of the iteration just run.
  return asm_define(state, line, nameAt, name, ASM_SYM_VAR, value) < 0 ? -1 : 0;
}

// A .goto that travels through a block comes back as EXEC_GOTO.
bool passes_on(AsmExecResult r) { return r != EXEC_OK; }

// Runs the body once per iteration through asm_execrange. The opener's label is defined once,
// ahead of the first iteration, and the closer is listed once, after the last.
AsmExecResult exec_loop(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                        std::int32_t* resume) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t closer = line.match;
  // Without a closer the body reaches to the end of the enclosing range; it still runs, and the
  // error follows after it.
  const std::int32_t bodyEnd = closer < 0 ? end : closer;
  *resume = closer < 0 ? end : closer + 1;
  const std::size_t after = block_head(state, line, code, true);
  asm_listrow(state, line, state.pc);
  AsmExecResult r = EXEC_OK;
  ++state.blockDepth;
  ++state.loopDepth;
  state.openBlocks.push_back(asm_place(line, 0));
  if (line.block == BLOCK_REPT) {
    AsmValue count;
    // The count is read once, so a body that changes a symbol used in it does not change the
    // number of iterations. A count not known yet runs none in this pass.
    if (block_value(state, line, code, after, &count) == 0 && count.known) {
      for (std::uint32_t n = 0; n < count.value; ++n) {
        if (too_many(state, line, n)) break;
        r = asm_execrange(state, seq, i + 1, bodyEnd);
        if (passes_on(r)) break;
      }
    }
  } else {
    ForParts parts;
    if (for_parts(state, line, code, after, &parts) == 0 &&
        for_assign(state, line, code, parts.from[0], parts.to[0]) == 0) {
      for (std::uint32_t n = 0;; ++n) {
        AsmValue cond;
        AsmCursor c{state, line, code.substr(0, parts.to[1]), parts.from[1]};
        // Tested ahead of each iteration, so the body may run zero times. With "i=0,i<3,i=i+1" it
        // runs for 0, 1 and 2, and i is left at 3.
        if (asm_expr(c, &cond) != 0 || !cond.known || cond.value == 0) break;
        asm_skipspace(c);
        if (!asm_atend(c)) {
          asm_error(state, line, c.pos, "unexpected text in '.for'");
          break;
        }
        if (too_many(state, line, n)) break;
        r = asm_execrange(state, seq, i + 1, bodyEnd);
        if (passes_on(r)) break;
        if (for_assign(state, line, code, parts.from[2], parts.to[2]) != 0) break;
      }
    }
  }
  // The loops above leave by break alone, so this also runs after an error or a .goto; a return
  // among them would leave the depths and openBlocks unbalanced.
  --state.loopDepth;
  --state.blockDepth;
  state.openBlocks.pop_back();
  // After .end the rest of the source is not wanted, so a closer that was never reached is no
  // error.
  if (closer < 0 && r != EXEC_END) asm_error(state, line, 0, "closing directive '.next' not found");
  if (closer >= 0 && r == EXEC_OK)
    asm_listrow(state, seq.lines[static_cast<std::size_t>(closer)], state.pc);
  return r;
}

bool condition_holds(std::string_view word, std::uint16_t value) {
  if (asm_sameword(word, "ifeq")) return value == 0;
  if (asm_sameword(word, "ifpl")) return (value & 0x8000) == 0;
  if (asm_sameword(word, "ifmi")) return (value & 0x8000) != 0;
  return value != 0;
}

// Walks the chain of branches through next and runs at most one. Once taken is set, later
// conditions are not even evaluated, so an undefined symbol in them gives no error here.
AsmExecResult exec_if(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                      std::int32_t* resume) {
  const AsmLine& opener = seq.lines[static_cast<std::size_t>(i)];
  const std::int32_t closer = opener.match;
  *resume = closer < 0 ? end : closer + 1;
  bool taken = false;
  bool lastTaken = false;
  bool sawElse = false;
  AsmExecResult r = EXEC_OK;
  ++state.blockDepth;
  state.openBlocks.push_back(asm_place(opener, 0));
  std::int32_t branch = i;
  while (branch >= 0 && branch < end) {
    const AsmLine& line = seq.lines[static_cast<std::size_t>(branch)];
    const std::string_view code = asm_linecode(line);
    // A branch that follows .else ends the walk before it is listed or run.
    if (branch != i && sawElse) {
      asm_error(state, line, 0, "'.endif' expected");
      break;
    }
    AsmLineHead head;
    asm_labelhead(state, line, code, &head);
    std::size_t after;
    const std::string_view word = asm_directiveword(code, head.rest, &after);
    bool run = false;
    asm_listrow(state, line, state.pc);
    if (line.block == BLOCK_ELSE) {
      sawElse = true;
      run = !taken;
    } else if (!taken) {
      // Only the opener's label is defined here; those on .elsif and .else lines are parsed just
      // to find the directive word.
      if (branch == i) asm_definelabel(state, line, head);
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
      r = asm_execrange(state, seq, branch + 1, next);
      if (passes_on(r)) break;
    }
    if (line.next < 0 || next == closer) break;
    branch = next;
  }
  --state.blockDepth;
  state.openBlocks.pop_back();
  if (closer < 0) {
    if (r != EXEC_END) asm_error(state, opener, 0, "closing directive '.endif' not found");
  } else if (r == EXEC_OK) {
    const AsmLine& line = seq.lines[static_cast<std::size_t>(closer)];
    // The label on the .endif line counts as part of the last branch visited, so it is defined
    // only if that branch ran.
    if (lastTaken) block_head(state, line, asm_linecode(line), true);
    asm_listrow(state, line, state.pc);
  }
  return r;
}

// Gives the body a scope number of its own on each run, so a block inside a loop gets a new one
// per iteration. The name record keeps the enclosing scope, 0 at the outermost level, and the
// opener's label.
AsmExecResult exec_scope(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                         std::int32_t* resume) {
  const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
  const std::string_view code = asm_linecode(line);
  const std::int32_t closer = line.match;
  *resume = closer < 0 ? end : closer + 1;
  AsmLineHead head;
  if (asm_labelhead(state, line, code, &head) == 0) asm_definelabel(state, line, head);
  asm_listrow(state, line, state.pc);
  const std::int32_t id = ++state.nextScope;
  state.scopeNames.resize(static_cast<std::size_t>(id) + 1);
  state.scopeNames[static_cast<std::size_t>(id)] =
      AsmState::ScopeName{state.scopes.empty() ? 0 : state.scopes.back(), std::string(head.label)};
  // Pushed after the opener's label is defined and popped before the closer's, so both labels
  // belong to the enclosing scope.
  state.scopes.push_back(id);
  state.openBlocks.push_back(asm_place(line, 0));
  const AsmExecResult r = asm_execrange(state, seq, i + 1, closer < 0 ? end : closer);
  state.openBlocks.pop_back();
  state.scopes.pop_back();
  if (closer < 0) {
    if (r != EXEC_END) asm_error(state, line, 0, "closing directive '.endblock' not found");
  } else if (r == EXEC_OK) {
    const AsmLine& last = seq.lines[static_cast<std::size_t>(closer)];
    block_head(state, last, asm_linecode(last), true);
    asm_listrow(state, last, state.pc);
  }
  return r;
}

}  // namespace

AsmExecResult asm_execrange(AsmState& state, const AsmSeq& seq, std::int32_t begin,
                            std::int32_t end) {
  std::int32_t i = begin;
  while (i < end) {
    const AsmLine& line = seq.lines[static_cast<std::size_t>(i)];
    // Counting here also bounds a .goto that jumps backwards for ever, which no iteration limit
    // would see.
    if (++state.linesRun > state.options.maxLines) {
      asm_error(state, line, 0, "too many lines assembled in one pass");
      state.fatal = true;
      return EXEC_STOP;
    }
    AsmExecResult r = EXEC_OK;
    std::int32_t resume = i + 1;
    const bool opens = line.block == BLOCK_REPT || line.block == BLOCK_FOR ||
                       line.block == BLOCK_IF || line.block == BLOCK_SCOPE;
    if (opens && !asm_enter(state, line)) return EXEC_STOP;
    switch (line.block) {
      case BLOCK_NONE:
        r = asm_statement(state, seq, i);
        break;
      case BLOCK_REPT:
      case BLOCK_FOR:
        r = exec_loop(state, seq, i, end, &resume);
        break;
      case BLOCK_IF:
        r = exec_if(state, seq, i, end, &resume);
        break;
      case BLOCK_MACRO:
        asm_execmacro(state, seq, i, end, &resume);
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
    // Gives back the level asm_enter took, ahead of the returns below, so that every result leaves
    // nesting balanced.
    if (opens) --state.nesting;
    // A loop stopped by too_many can still return EXEC_OK, so the flag is tested apart from r.
    if (state.fatal) return EXEC_STOP;
    if (r == EXEC_GOTO) {
      // A line index means something only within its own sequence, hence the comparison of
      // addresses. A target outside this range is passed up for the enclosing range to test, which
      // ends any loop on the way; a target inside it resumes at the line after it.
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
