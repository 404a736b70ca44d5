/*
 * Turns a typed line into words and words into checked numbers. The splitter only records whether
 * a word was quoted; the converters later refuse quoted words as values. Addresses and bytes both
 * pass through the expression evaluator and then through their own limit, while counts are read as
 * plain decimal digits. Ranges and byte strings are built from these single conversions, so an
 * error is reported where it is found and passed up as MONITOR_ERROR.
 */
#include "command_words.h"

#include <cstdio>

#include "../platform/charclass.h"
#include "../target/target_access.h"

namespace {
// A fixed list instead of the C library's test, so the locale has no say and a negative char is
// harmless.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

int monitor_splitline(std::string_view line, std::vector<MonitorWord>& words, std::string& error) {
  words.clear();
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && is_blank(line[at])) ++at;
    // Also the way out for an empty line or one with only a comment: the result is 0 with no
    // words, so callers must check before they read the first.
    if (at == line.size() || line[at] == ';') return 0;
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) {
        error = "the quoted name " + monitor_shown(line.substr(at)) + " has no closing quote";
        return -1;
      }
      // A pair of quotes with nothing between them still makes a word, with empty text.
      words.push_back({std::string(line.substr(at + 1, close - at - 1)), true});
      at = close + 1;
      // The closing quote may be the last character, so the length is tested before the next one
      // is read.
      if (at < line.size() && !is_blank(line[at]) && line[at] != ';') {
        error = "blank expected after the quoted name \"" + monitor_shown(words.back().text) + "\"";
        return -1;
      }
      continue;
    }
    // A quote inside an unquoted word is an ordinary character: ab"c d" becomes the two words ab"c
    // and d".
    const std::size_t begin = at;
    while (at < line.size() && !is_blank(line[at]) && line[at] != ';') ++at;
    words.push_back({std::string(line.substr(begin, at - begin)), false});
  }
}

bool monitor_hexvalue(std::string_view text, std::uint32_t* value) {
  if (text.starts_with('$')) {
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  }
  // A bare `$` or `0x` ends here, as a prefix alone is not a number.
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (char c : text) {
    const int digit = hex_digit_value(c);
    if (digit < 0) return false;
    result = result * 16 + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps the 64-bit sum from wrapping however long the text is, and
    // lets any number of leading zeros through.
    if (result > 0xFFFFFFFFu) return false;
  }
  *value = static_cast<std::uint32_t>(result);
  return true;
}

// Takes digits only, so a sign, a blank or a base mark makes it fail, and *value is then left
// alone.
bool monitor_decimalvalue(std::string_view text, std::uint32_t* value) {
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<std::uint64_t>(c - '0');
    if (result > 0xFFFFFFFFu) return false;
  }
  *value = static_cast<std::uint32_t>(result);
  return true;
}

namespace {
// Reports why `word` is not a value; `kind` names what was wanted in the
// message of a word that is no value at all.
int value_error(MonitorState& state, const MonitorWord& word, const MonitorValueProblem& problem,
                const char* kind) {
  const std::string shown = monitor_shown(word.text);
  // A word without an operator is one number or name gone wrong.
  const bool expression = word.text.find_first_of("+-*/()<>") != std::string::npos;
  // Comes before the switch because a quoted word was never evaluated and has no fault of its own
  // to explain.
  if (word.quoted)
    return monitor_error(state, "'%s' is quoted: a value is written without quotes", shown.c_str());
  switch (problem.fault) {
    case MonitorValueFault::unknown_name:
      return monitor_error(state, "no symbol named '%s' is loaded",
                           monitor_shown(problem.detail).c_str());
    case MonitorValueFault::syntax:
      if (!expression) {
        // A number with a base mark names the digits it takes.
        const std::string_view text = word.text;
        if (text.starts_with('%'))
          return monitor_error(state, "'%s' is not a %%binary number (digits 0 and 1)",
                               shown.c_str());
        if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X"))
          return monitor_error(state, "'%s' is not a hexadecimal number (digits 0 to F)",
                               shown.c_str());
        // With no operator and no base mark, the caller's own wording says best what was expected.
        return monitor_error(state, kind, shown.c_str());
      }
      return monitor_error(state, "'%s' is not a value: %s", shown.c_str(),
                           monitor_shown(problem.detail).c_str());
    case MonitorValueFault::negative:
      return monitor_error(state, "'%s' is below 0", shown.c_str());
    case MonitorValueFault::divide_by_zero:
      return monitor_error(state, "'%s' divides by 0", shown.c_str());
    case MonitorValueFault::too_large:
      return monitor_error(state, "'%s' is beyond FFFFFFFF", shown.c_str());
    default:
      return monitor_error(state, kind, shown.c_str());
  }
}
}  // namespace

// A quoted word skips the evaluator. Without a CPU, `pc` in an expression counts as 0.
int monitor_value(MonitorState& state, const MonitorWord& word, std::uint32_t* value,
                  const char* kind) {
  MonitorValueProblem problem;
  if (word.quoted) problem.fault = MonitorValueFault::not_a_value;
  if (word.quoted ||
      monitor_evaluate(word.text, state.symbols, state.cpu != nullptr ? state.cpu->pc : 0, value,
                       &problem) != 0)
    return value_error(state, word, problem, kind);
  return MONITOR_OK;
}

int monitor_address(MonitorState& state, const MonitorWord& word, std::uint32_t* address) {
  std::uint32_t value = 0;
  if (monitor_value(state, word, &value, "'%s' is not a hexadecimal address or .name") !=
      MONITOR_OK)
    return MONITOR_ERROR;
  // The evaluator allows all 32-bit values; the limit of the present target is applied here.
  if (value > core_getlargestaddr())
    return monitor_error(state, "address %s is beyond the largest address %s",
                         monitor_hexaddress(value).c_str(),
                         monitor_hexaddress(core_getlargestaddr()).c_str());
  *address = value;
  return MONITOR_OK;
}

// One message serves both for text that is no value and for a number above FF, such as 100.
int monitor_byte(MonitorState& state, const MonitorWord& word, std::uint8_t* value) {
  constexpr const char* kNotAByte = "'%s' is not a byte value (00 to FF)";
  std::uint32_t number = 0;
  if (monitor_value(state, word, &number, kNotAByte) != MONITOR_OK) return MONITOR_ERROR;
  if (number > 0xFF) return monitor_error(state, kNotAByte, monitor_shown(word.text).c_str());
  *value = static_cast<std::uint8_t>(number);
  return MONITOR_OK;
}

int monitor_count(MonitorState& state, const MonitorWord& word, std::uint32_t* count) {
  if (word.quoted || !monitor_decimalvalue(word.text, count))
    return monitor_error(state, "'%s' is not a decimal count", monitor_shown(word.text).c_str());
  return MONITOR_OK;
}

// Both results are written only after every check has passed, so a failure leaves the caller's
// variables as they were.
int monitor_range(MonitorState& state, const MonitorWord& start, const MonitorWord& end,
                  std::uint32_t* first, std::uint32_t* last) {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  if (monitor_address(state, start, &a) != MONITOR_OK) return MONITOR_ERROR;
  if (monitor_address(state, end, &b) != MONITOR_OK) return MONITOR_ERROR;
  if (b < a)
    return monitor_error(state, "the range %s-%s ends before it starts",
                         monitor_hexaddress(a).c_str(), monitor_hexaddress(b).c_str());
  // The length is b - a + 1, which would wrap to 0 in 32 bits for this one range.
  if (a == 0 && b == 0xFFFFFFFFu)
    return monitor_error(state, "the range %s-%s holds 2^32 bytes, more than a command takes",
                         monitor_hexaddress(a).c_str(), monitor_hexaddress(b).c_str());
  *first = a;
  *last = b;
  return MONITOR_OK;
}

// Stops at the first bad word, leaving the bytes before it in the vector, so the contents count
// only after MONITOR_OK.
int monitor_bytes(MonitorState& state, MonitorWords words, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  for (const MonitorWord& word : words) {
    std::uint8_t value = 0;
    if (monitor_byte(state, word, &value) != MONITOR_OK) return MONITOR_ERROR;
    bytes->push_back(value);
  }
  return MONITOR_OK;
}

int monitor_fits(MonitorState& state, std::uint32_t first, std::uint64_t length, const char* what) {
  // The sum is made in 64 bits: 2 bytes from FFFFFFFF end at 100000000 and are refused, where 32
  // bits would wrap to 0 and pass.
  const std::uint64_t last = std::uint64_t{first} + length - 1;
  if (last > core_getlargestaddr())
    return monitor_error(state, "%s %s-%s ends beyond the largest address %s", what,
                         monitor_hexaddress(first).c_str(), monitor_hexaddress(last).c_str(),
                         monitor_hexaddress(core_getlargestaddr()).c_str());
  return MONITOR_OK;
}
