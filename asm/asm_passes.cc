#include "asm_passes.h"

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
    asm_instructionline(state, *patch.line, asm_linecode(*patch.line), patch.at);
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
    const AsmExecResult r =
        asm_execrange(state, seq, 0, static_cast<std::int32_t>(seq.lines.size()));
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
  const bool entered = asm_enter(state, line);
  const AsmExecResult r =
      entered ? asm_execrange(state, seq, 0, static_cast<std::int32_t>(seq.lines.size()))
              : EXEC_STOP;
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
