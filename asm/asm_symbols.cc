#include "asm_symbols.h"

#include <algorithm>
#include <string>

#include "asm_diag.h"

namespace {
std::uint32_t hash_of(std::int32_t scope, std::string_view name) {
  std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(scope);
  for (const char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

// The slot of (scope, name): the one holding it, or the free one where it
// belongs.
std::size_t slot_of(const AsmState& state, std::int32_t scope, std::string_view name,
                    std::uint32_t hash) {
  const std::size_t mask = state.symbolSlots.size() - 1;
  std::size_t slot = hash & mask;
  for (;;) {
    const AsmState::SymbolSlot& entry = state.symbolSlots[slot];
    if (entry.index < 0) return slot;
    if (entry.hash == hash) {
      const AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(entry.index)];
      if (symbol.scope == scope && symbol.name == name) return slot;
    }
    slot = (slot + 1) & mask;
  }
}

AsmState::RecentSymbol& recent_of(const AsmState& state, std::uint32_t hash) {
  return state.recentSymbols[hash % AsmState::kRecentSymbols];
}

// The index of (scope, name) with that hash, from the recent symbols or the
// table; -1 when neither has it.
std::int32_t lookup(const AsmState& state, std::int32_t scope, std::string_view name,
                    std::uint32_t hash) {
  AsmState::RecentSymbol& recent = recent_of(state, hash);
  if (recent.index >= 0 && recent.hash == hash) {
    const AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(recent.index)];
    if (symbol.scope == scope && symbol.name == name) return recent.index;
  }
  const std::int32_t found = state.symbolSlots[slot_of(state, scope, name, hash)].index;
  if (found >= 0) recent = AsmState::RecentSymbol{found, hash};
  return found;
}

std::int32_t find_in(const AsmState& state, std::int32_t scope, std::string_view name) {
  if (state.symbolSlots.empty()) return -1;
  return lookup(state, scope, name, hash_of(scope, name));
}

// Adds a record of (scope, name) with that hash, which the table does not hold.
std::int32_t add(AsmState& state, std::int32_t scope, std::string_view name, std::uint32_t hash) {
  const std::size_t slot = slot_of(state, scope, name, hash);
  const auto index = static_cast<std::int32_t>(state.symbols.size());
  AsmSymbol symbol;
  symbol.name = std::string(name);
  symbol.scope = scope;
  state.symbols.push_back(std::move(symbol));
  state.symbolSlots[slot] = AsmState::SymbolSlot{index, hash};
  recent_of(state, hash) = AsmState::RecentSymbol{index, hash};
  return index;
}

// Rebuilds the table with `size` slots (a power of two).
void rebuild(AsmState& state, std::size_t size) {
  decltype(state.symbolSlots) old;
  old.swap(state.symbolSlots);
  state.symbolSlots.assign(size, AsmState::SymbolSlot{-1, 0});
  // The entries are distinct: each goes to the first free slot of its probe.
  const std::size_t mask = size - 1;
  for (const AsmState::SymbolSlot& entry : old) {
    if (entry.index < 0) continue;
    std::size_t slot = entry.hash & mask;
    while (state.symbolSlots[slot].index >= 0) slot = (slot + 1) & mask;
    state.symbolSlots[slot] = entry;
  }
}

// At most three slots in four hold a symbol.
bool full(const AsmState& state) {
  return (state.symbols.size() + 1) * 4 > state.symbolSlots.size() * 3;
}

void grow(AsmState& state) {
  rebuild(state, state.symbolSlots.empty() ? 1024 : state.symbolSlots.size() * 2);
}
}  // namespace

void asm_reservesymbols(AsmState& state, std::size_t count) {
  std::size_t size = 1024;
  while (size * 3 < count * 4) size *= 2;
  if (size > state.symbolSlots.size()) rebuild(state, size);
  state.symbols.reserve(count);
}

std::int32_t asm_findsymbol(const AsmState& state, std::string_view name) {
  for (auto it = state.scopes.rbegin(); it != state.scopes.rend(); ++it) {
    const std::int32_t found = find_in(state, *it, name);
    if (found >= 0 && state.symbols[static_cast<std::size_t>(found)].definedPass > 0) return found;
  }
  return find_in(state, 0, name);
}

bool asm_symbolknown(const AsmState& state, const AsmSymbol& symbol) {
  return symbol.definedPass == state.pass || (symbol.definedPass == state.pass - 1 &&
                                              symbol.kind != ASM_SYM_VAR && symbol.definedPass > 0);
}

std::int32_t asm_define(AsmState& state, const AsmLine& line, std::size_t column,
                        std::string_view name, AsmSymKind kind, AsmValue value) {
  const std::int32_t scope = state.scopes.empty() ? 0 : state.scopes.back();
  if (full(state)) grow(state);
  const std::uint32_t hash = hash_of(scope, name);
  std::int32_t index = lookup(state, scope, name, hash);
  if (index < 0) index = add(state, scope, name, hash);
  AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
  if (symbol.definedPass == state.pass && !(kind == ASM_SYM_VAR && symbol.kind == ASM_SYM_VAR))
    return asm_error(state, line, column, "duplicate definition '" + std::string(name) + "'");
  // A value that stays unknown is stable too: what it waits for is a name
  // used without a value, which keeps the pass from being the last one.
  const bool stable = symbol.definedPass == state.pass - 1 && symbol.kind == kind &&
                      symbol.value.known == value.known &&
                      (!value.known || symbol.value.value == value.value);
  if ((kind == ASM_SYM_LABEL || kind == ASM_SYM_CONST || kind == ASM_SYM_MACRO) && !stable) {
    state.changed = true;
    state.lastChanged = index;
  }
  symbol.kind = kind;
  symbol.value = value;
  symbol.definedPass = state.pass;
  symbol.order = state.definitions++;
  symbol.loc = asm_place(line, column);
  return index;
}

int asm_usesymbol(AsmState& state, const AsmLine& line, std::size_t column, std::string_view name,
                  AsmValue* out) {
  *out = AsmValue{0, ASM_WIDTH_INT, false};
  const std::int32_t index = asm_findsymbol(state, name);
  if (index >= 0) {
    AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(index)];
    symbol.usedPass = state.pass;
    if (!state.scopes.empty() && symbol.scope != state.scopes.back())
      state.outerUses.emplace_back(state.scopes.back(), index);
    if (symbol.kind == ASM_SYM_LBL && symbol.definedPass == state.pass)
      return asm_error(state, line, column, "'" + symbol.name + "' is a .lbl, not a value");
    if (symbol.kind == ASM_SYM_MACRO && asm_symbolknown(state, symbol))
      return asm_error(state, line, column, "'" + symbol.name + "' is a macro, not a value");
    if (asm_symbolknown(state, symbol) && symbol.kind != ASM_SYM_LBL) {
      if (symbol.value.known || symbol.definedPass == state.pass) {
        // A .var may hold another value than when the patched line ran.
        if (state.patching && symbol.kind == ASM_SYM_VAR) state.patchFailed = true;
        *out = symbol.value;
        if (symbol.definedPass != state.pass) state.forwardUses.emplace_back(index, symbol.value);
        return 0;
      }
      // Defined ahead from names without a value: those names are
      // reported where they are used; this use only when none is.
      ++state.unknownUses;
      if (state.pendingUnknown.line == 0) {
        state.pendingUnknown = asm_place(line, column);
        state.pendingName = symbol.name;
      }
      return 0;
    }
  }
  ++state.unknownUses;
  if (state.patching) state.patchFailed = true;
  // A name never seen gets a record of the global scope, so that it is
  // reported once a pass.
  std::int32_t record = index;
  if (record < 0) {
    if (full(state)) grow(state);
    record = add(state, 0, name, hash_of(0, name));
  }
  AsmSymbol& symbol = state.symbols[static_cast<std::size_t>(record)];
  if (symbol.reportedPass != state.pass) {
    symbol.reportedPass = state.pass;
    ++state.undefinedErrors;
    if (state.pass == 1 && !state.patching) {
      state.undefined.push_back(
          AsmState::Undefined{state.diags.size(), asm_place(line, column), record});
      state.failed = true;
    } else {
      asm_error(state, line, column, "not defined symbol '" + std::string(name) + "'");
    }
  }
  return 0;
}

bool asm_outerusesstand(const AsmState& state) {
  for (const auto& [inner, index] : state.outerUses) {
    const AsmSymbol& used = state.symbols[static_cast<std::size_t>(index)];
    for (std::int32_t scope = inner; scope != used.scope && scope > 0;
         scope = state.scopeNames[static_cast<std::size_t>(scope)].parent) {
      const std::int32_t found = find_in(state, scope, used.name);
      if (found >= 0 && state.symbols[static_cast<std::size_t>(found)].definedPass == state.pass)
        return false;
    }
  }
  return true;
}
