// The values of the monitor's arguments: one expression, written without
// blanks, that every address and byte argument goes through.
//
//   value    := sum
//   sum      := product (('+' | '-') product)...
//   product  := operand (('*' | '/') operand)...
//   operand  := NUMBER | '.'NAME | "pc" | '(' sum ')' | '<' sum | '>' sum
//   NUMBER   := HEX | '$'HEX | "0x"HEX | '%'BINARY | '+'DECIMAL
//
// A word of hex digits alone is always a hexadecimal number ("a" is 0A). '+'
// where an operand starts (at the start, after '(' or after an operator)
// begins a decimal number; after an operand it adds. '<' and '>' give the
// low and the high byte of the rest of the value (up to a ')' that closes an
// earlier '(' or the end). "pc" (in either case) is the program counter. A
// name runs to the next operator or parenthesis; a word '.'NAME whose whole
// NAME is a symbol is that symbol, operator characters and all. Arithmetic
// is on whole numbers; '/' drops the remainder. Every step must stay within
// 0 .. FFFFFFFF for the result (intermediate values may go below 0 but not
// beyond 2^40 either way). At most MONITOR_VALUEDEPTH parentheses, '<' and
// '>' may be open at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../symbols/symbol_store.h"

constexpr int MONITOR_VALUEDEPTH = 256;

enum class MonitorValueFault : std::uint8_t {
  none,
  not_a_value,   // the word does not begin as a value: "08G0", "-1", "$"
  syntax,        // it begins as one and then breaks off; `detail` says where
  unknown_name,  // `detail` is the name
  too_large,     // beyond FFFFFFFF (or 2^40 on the way)
  negative,      // below 0
  divide_by_zero,
};

struct MonitorValueProblem {
  MonitorValueFault fault = MonitorValueFault::none;
  std::string detail;
};

// The newest Symbol named exactly `name` (the walk of symbol_lookupsymbol,
// by name), else the newest zone of that name: its address (a zone's start),
// name and comment (either may be null). false when neither exists or
// `file` is null. The one lookup by name of the monitor (.name values, sym).
struct MonitorNamed {
  std::uint32_t address;
  const char* name;
  const char* comment;
};
bool monitor_findnamed(SymbolFile* file, std::string_view name, MonitorNamed* found);
// The same, giving the address alone.
bool monitor_findname(SymbolFile* file, std::string_view name, std::uint32_t* address);

// Evaluates `text` with the names of `symbols` (null: none) and `pc`. 0 with
// *value set; -1 with `problem` filled (and *value unchanged).
int monitor_evaluate(std::string_view text, SymbolFile* symbols, std::uint32_t pc,
                     std::uint32_t* value, MonitorValueProblem* problem);
