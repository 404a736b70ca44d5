/*
 * Collects the errors and warnings of a pass, merges repeats and turns them into text. Every
 * report goes through add, which first releases a held run of overlapping bytes, then looks the
 * message up in state.diagIndex by place, kind and text, so that a repeat only raises a count. An
 * error also sets state.failed. Formatting comes later and needs the same AsmState, since a
 * diagnostic stores a file index and not a name.
 */
#include "asm_diag.h"

#include <cstdio>
#include <utility>

AsmLoc asm_place(const AsmLine& line, std::size_t column) {
  for (std::uint16_t i = 0; i < line.pasteCount; ++i) {
    const AsmPaste& paste = line.pastes[i];
    // The range is half-open: a paste from 4 to 7 covers columns 4, 5 and 6, and all three report
    // the one origin.
    if (static_cast<int>(column) >= paste.from && static_cast<int>(column) < paste.to)
      return paste.origin;
  }
  return AsmLoc{line.file, line.line, static_cast<int>(column) + 1};
}

namespace {
std::string file_name(const AsmState& state, int file) {
  if (file >= 0 && static_cast<std::size_t>(file) < state.files.size())
    return state.files[static_cast<std::size_t>(file)].name;
  return {};
}

std::string place_text(const AsmState& state, const AsmLoc& loc) {
  return file_name(state, loc.file) + ':' + std::to_string(loc.line) + ':' +
         std::to_string(loc.column);
}

std::string hex4(std::int32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(value) & 0xFFFFu);
  return text;
}

void add(AsmState& state, const AsmLoc& loc, bool warning, std::string text);

// The run of overlapping bytes held, as one error, before any other
// diagnostic, so that they keep their order.
void flush_overlap(AsmState& state) {
  if (state.overlapLine == nullptr) return;
  std::string text = "overlap at " + hex4(state.overlapFrom);
  if (state.overlapTo > state.overlapFrom) text += "-" + hex4(state.overlapTo);
  // Cleared before add, which calls flush_overlap again: with the pointer still set, the two would
  // call each other without end.
  state.overlapLine = nullptr;
  add(state, state.overlapLoc, false, std::move(text));
  state.failed = true;
}

void add(AsmState& state, const AsmLoc& loc, bool warning, std::string text) {
  flush_overlap(state);
  std::string key = std::to_string(loc.file) + ':' + std::to_string(loc.line) + ':' +
                    std::to_string(loc.column) + (warning ? 'w' : 'e') + text;
  const auto found = state.diagIndex.find(key);
  if (found != state.diagIndex.end() && found->second < state.diags.size()) {
    ++state.diags[found->second].count;
    return;
  }
  if (!warning) {
    // Tested after the lookup, so repeats of a kept error still count while new errors are
    // dropped.
    if (state.errorCount == ASM_MAXERRORS) return;
    if (++state.errorCount == ASM_MAXERRORS) {
      AsmDiag stop;
      stop.bare = true;
      stop.loc = loc;
      stop.text = "redod-asm: " + std::to_string(ASM_MAXERRORS) +
                  " errors; the assembly stops reporting here\n";
      // Taken before either push, so the index is that of the error itself; the bare closing line
      // comes right after it.
      state.diagIndex.emplace(std::move(key), state.diags.size());
      AsmDiag diag;
      diag.loc = loc;
      diag.text = std::move(text);
      state.diags.push_back(std::move(diag));
      state.diags.push_back(std::move(stop));
      return;
    }
  }
  AsmDiag diag;
  diag.loc = loc;
  diag.warning = warning;
  diag.text = std::move(text);
  // state.calls is read from the back, so its last entry gives the first note.
  for (auto it = state.calls.rbegin(); it != state.calls.rend(); ++it)
    diag.notes += "note: in macro '" + std::string(it->first) + "' called at " +
                  place_text(state, it->second) + "\n";
  state.diagIndex.emplace(std::move(key), state.diags.size());
  state.diags.push_back(std::move(diag));
}
}  // namespace

void asm_flushoverlap(AsmState& state) { flush_overlap(state); }

int asm_error_at(AsmState& state, const AsmLoc& loc, std::string text) {
  add(state, loc, false, std::move(text));
  state.failed = true;
  return -1;
}

int asm_error(AsmState& state, const AsmLine& line, std::size_t column, std::string text) {
  return asm_error_at(state, asm_place(line, column), std::move(text));
}

void asm_warning(AsmState& state, const AsmLine& line, std::size_t column, std::string text) {
  add(state, asm_place(line, column), true, std::move(text));
}

std::string asm_formatdiag(const AsmState& state, const AsmDiag& diag) {
  if (diag.bare) return diag.text;
  std::string out = place_text(state, diag.loc) + ": ";
  out += diag.warning ? "warning: " : "error: ";
  out += diag.text;
  if (diag.count > 1) out += " (" + std::to_string(diag.count) + " times)";
  out += '\n';
  out += diag.notes;
  return out;
}
