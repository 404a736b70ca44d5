#include "asm_diag.h"

#include <utility>

AsmLoc asm_place(const AsmLine& line, std::size_t column) {
  for (std::uint16_t i = 0; i < line.pasteCount; ++i) {
    const AsmPaste& paste = line.pastes[i];
    if (static_cast<int>(column) >= paste.from && static_cast<int>(column) < paste.to)
      return paste.origin;
  }
  return AsmLoc{line.file, line.line, static_cast<int>(column) + 1};
}

int asm_error_at(AsmState& state, const AsmLoc& loc, std::string text) {
  state.diags.push_back(AsmDiag{loc, false, std::move(text)});
  state.failed = true;
  return -1;
}

int asm_error(AsmState& state, const AsmLine& line, std::size_t column, std::string text) {
  return asm_error_at(state, asm_place(line, column), std::move(text));
}

void asm_warning(AsmState& state, const AsmLine& line, std::size_t column, std::string text) {
  state.diags.push_back(AsmDiag{asm_place(line, column), true, std::move(text)});
}

std::string asm_formatdiag(const AsmState& state, const AsmDiag& diag) {
  std::string out;
  if (diag.loc.file >= 0 && static_cast<std::size_t>(diag.loc.file) < state.files.size())
    out = state.files[static_cast<std::size_t>(diag.loc.file)].name;
  out += ':' + std::to_string(diag.loc.line) + ':' + std::to_string(diag.loc.column) + ": ";
  out += diag.warning ? "warning: " : "error: ";
  out += diag.text;
  out += '\n';
  return out;
}
