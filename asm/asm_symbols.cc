#include "redod/asm/asm_symbols.h"

#include <algorithm>
#include <string>

#include "redod/asm/asm_diag.h"

namespace {
std::string scope_key(std::int32_t scope, std::string_view name) {
  std::string key = std::to_string(scope);
  key += ':';
  key += name;
  return key;
}

std::int32_t find_in(const AsmState& state, std::int32_t scope, std::string_view name) {
  const auto it = state.symbolIndex.find(scope_key(scope, name));
  return it == state.symbolIndex.end() ? -1 : it->second;
}
}  // namespace

std::int32_t asm_findsymbol(const AsmState& state, std::string_view name) {
  for (auto it = state.scopes.rbegin(); it != state.scopes.rend(); ++it) {
    const std::int32_t found = find_in(state, *it, name);
    if (found >= 0 && state.symbols[static_cast<std::size_t>(found)].definedPass > 0) return found;
  }
  return find_in(state, 0, name);
}

bool asm_symbolknown(const AsmState& state, const AsmSymbol& symbol) {
  return symbol.definedPass == state.pass ||
         (symbol.definedPass == state.pass - 1 && symbol.kind != ASM_SYM_VAR && symbol.definedPass > 0);
}

std::int32_t asm_define(AsmState& state, const AsmLine& line, std::size_t column,
                        std::string_view name, AsmSymKind kind, AsmValue value) {
  const std::int32_t scope = state.scopes.empty() ? 0 : state.scopes.back();
  std::string key = scope_key(scope, name);
  auto it = state.symbolIndex.find(key);
  std::int32_t index;
  if (it == state.symbolIndex.end()) {
    index = static_cast<std::int32_t>(state.symbols.size());
    AsmSymbol symbol;
    symbol.name = std::string(name);
    symbol.scope = scope;
    state.symbols.push_back(std::move(symbol));
    state.symbolIndex.emplace(std::move(key), index);
  } else {
    index = it->second;
  }
  AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
  if (symbol.definedPass == state.pass && !(kind == ASM_SYM_VAR && symbol.kind == ASM_SYM_VAR))
    return asm_error(state, line, column, "duplicate definition '" + std::string(name) + "'");
  const bool stable = symbol.definedPass == state.pass - 1 && symbol.kind == kind &&
                      symbol.value.value == value.value && symbol.value.known;
  if ((kind == ASM_SYM_LABEL || kind == ASM_SYM_CONST || kind == ASM_SYM_MACRO) && (!stable || !value.known)) {
    state.changed = true;
    state.lastChanged = symbol.name;
    state.lastChangedLoc = asm_place(line, column);
  }
  symbol.kind = kind;
  symbol.value = value;
  symbol.definedPass = state.pass;
  symbol.loc = asm_place(line, column);
  return index;
}

int asm_usesymbol(AsmState& state, const AsmLine& line, std::size_t column, std::string_view name,
                  AsmValue* out) {
  *out = AsmValue{0, ASM_WIDTH_INT, false};
  const std::int32_t index = asm_findsymbol(state, name);
  if (index >= 0) {
    const AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
    if (symbol.kind == ASM_SYM_LBL && symbol.definedPass == state.pass)
      return asm_error(state, line, column, "'" + symbol.name + "' is a .lbl, not a value");
    if (symbol.kind == ASM_SYM_MACRO && asm_symbolknown(state, symbol))
      return asm_error(state, line, column, "'" + symbol.name + "' is a macro, not a value");
    if (asm_symbolknown(state, symbol) && symbol.kind != ASM_SYM_LBL) {
      *out = symbol.value;
      if (symbol.definedPass != state.pass)
        state.forwardUses.emplace_back(index, symbol.value.value);
      return 0;
    }
  }
  const std::string text(name);
  if (std::find(state.reportedUndefined.begin(), state.reportedUndefined.end(), text) ==
      state.reportedUndefined.end()) {
    state.reportedUndefined.push_back(text);
    asm_error(state, line, column, "not defined symbol '" + text + "'");
  }
  return 0;
}
