// The words of a command line and the values they stand for.
//
// A line is split into words at blanks (spaces, tabs and the other ASCII
// white space); ';' outside a quoted word begins a comment that runs to the
// end of the line. A word that begins with '"' runs to the next '"', blanks
// and ';' included; the quotes are not part of it, and a blank, ';' or the
// end of the line must follow the closing one.
//
// Values:
//   address  an expression (monitor/expressions.h): hexadecimal words, $hex,
//            %binary, +decimal, .name, pc, + - * / ( ) < >; at most 32 bits
//            (leading zeros do not count)
//   byte     an expression as an address, at most FF
//   count    decimal, at most 32 bits
//   range    START END, both addresses, inclusive
// Every address must lie at or below core_getlargestaddr(). A quoted word is
// never a value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expressions.h"
#include "monitor.h"

struct MonitorWord {
  std::string text;
  bool quoted;
};

using MonitorWords = std::span<const MonitorWord>;

// Splits `line` into `words` (replacing their contents). 0; -1 with `error`
// set for a quote that is not closed or text right behind a closing quote.
int monitor_splitline(std::string_view line, std::vector<MonitorWord>& words, std::string& error);

// The plain conversions: true with *value set, false for text that is not a
// number of the kind or does not fit 32 bits.
bool monitor_hexvalue(std::string_view text, std::uint32_t* value);
bool monitor_decimalvalue(std::string_view text, std::uint32_t* value);

// The conversions of command arguments. Each gives 0 with the value set, or
// reports the error (naming the word) and gives MONITOR_ERROR.
// monitor_value: any 32-bit value, PC being state.cpu's; `kind` is the
// message (with one %s, the word) for a word that is no value at all.
int monitor_value(MonitorState& state, const MonitorWord& word, std::uint32_t* value,
                  const char* kind);
int monitor_address(MonitorState& state, const MonitorWord& word, std::uint32_t* address);
int monitor_byte(MonitorState& state, const MonitorWord& word, std::uint8_t* value);
int monitor_count(MonitorState& state, const MonitorWord& word, std::uint32_t* count);
// START END: both addresses, END not below START, and not all 2^32 addresses
// (the range 0 .. FFFFFFFF), so that its length fits 32 bits.
int monitor_range(MonitorState& state, const MonitorWord& start, const MonitorWord& end,
                  std::uint32_t* first, std::uint32_t* last);
// A byte string of one or more words.
int monitor_bytes(MonitorState& state, MonitorWords words, std::vector<std::uint8_t>* bytes);
// That `length` bytes from `first` lie at or below the largest address;
// `what` names them in the error ("the destination"). `length` >= 1.
int monitor_fits(MonitorState& state, std::uint32_t first, std::uint64_t length, const char* what);
