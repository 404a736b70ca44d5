/*
 * Turns a value typed in the monitor into an unsigned 32-bit number, and looks names up in a
 * symbol file. monitor_evaluate tries the word as one whole name and otherwise runs an Evaluator,
 * a recursive descent in which sum calls product, product calls operand, and operand calls sum
 * again for parentheses, < and >. They share one read position and pass false upwards once a fault
 * is recorded. Results on the way may be negative or wider than 32 bits; the range is checked at
 * the end.
 */
#include "expressions.h"

#include <string>

#include "../platform/charclass.h"

namespace {
// Leaves room above 32 bits, so FFFFFFFF+1-1 still works, while two values inside the bound can be
// added without overflowing 64 bits.
constexpr std::int64_t kReach = std::int64_t{1} << 40;  // the bound of every step
constexpr std::int64_t kLargest = 0xFFFFFFFF;
// Each '(', '<' or '>' is a level of recursion; a bound keeps a long word
// of them from exhausting the stack.
constexpr int kDeepest = MONITOR_VALUEDEPTH;

// These characters also end a name and the word pc.
bool is_operator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '(' || c == ')' || c == '<' ||
         c == '>';
}

// The 99 is above any base used, so a character that is no digit fails the same test as a digit
// too large: A in base 10 gives -1.
int digit_of(char c, int base) {
  int digit = 99;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit < base ? digit : -1;
}

// Serves one word only, as the position and flags are not set back. The problem passed in must
// hold no fault yet, or fail records nothing.
class Evaluator {
 public:
  Evaluator(std::string_view text, SymbolFile* symbols, std::uint32_t pc,
            MonitorValueProblem* problem)
      : text_(text), symbols_(symbols), pc_(pc), problem_(problem) {}

  bool run(std::int64_t* value) {
    if (!sum(value)) return false;
    // sum stops at the first character it cannot use, so anything left is an error: 12G reads 12
    // and then complains about G.
    if (at_ < text_.size())
      return fail(text_[at_] == ')' ? "')' without its '('"
                                    : "'" + std::string(1, text_[at_]) + "' is not an operator");
    return true;
  }

 private:
  // Keeps the first fault and returns false so that callers can return it directly. G1 breaks off
  // at its first character and is not_a_value, while $G has moved past the $ and is a syntax
  // fault.
  bool fail(std::string detail, MonitorValueFault fault = MonitorValueFault::syntax) {
    if (problem_->fault == MonitorValueFault::none) {
      // A word that breaks off at its first character is no value at all.
      problem_->fault = fault == MonitorValueFault::syntax && at_ == 0 && !started_
                            ? MonitorValueFault::not_a_value
                            : fault;
      problem_->detail = std::move(detail);
    }
    return false;
  }

  // The value is passed by copy, so out may point to the operand it was computed from, as it does
  // in sum and product.
  bool checked(std::int64_t value, std::int64_t* out) {
    if (value >= kReach || value <= -kReach) return fail("", MonitorValueFault::too_large);
    *out = value;
    return true;
  }

  // The end of the text reads as NUL, which matches no operator and so ends the loops.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  // Works from left to right: 9-4-1 is 4.
  bool sum(std::int64_t* value) {
    if (!product(value)) return false;
    while (peek() == '+' || peek() == '-') {
      const char op = text_[at_++];
      std::int64_t right = 0;
      if (!product(&right)) return false;
      if (!checked(op == '+' ? *value + right : *value - right, value)) return false;
    }
    return true;
  }

  bool product(std::int64_t* value) {
    if (!operand(value)) return false;
    while (peek() == '*' || peek() == '/') {
      const char op = text_[at_++];
      std::int64_t right = 0;
      if (!operand(&right)) return false;
      if (op == '/' && right == 0) return fail("", MonitorValueFault::divide_by_zero);
      std::int64_t result = 0;
      // Two values near 2^40 can multiply past 64 bits, so overflow must be caught before checked
      // compares the result.
      if (op == '*' && __builtin_mul_overflow(*value, right, &result))
        return fail("", MonitorValueFault::too_large);
      // Division drops the fraction towards zero: (1-4)/2 is -1.
      if (!checked(op == '*' ? result : *value / right, value)) return false;
    }
    return true;
  }

  bool number(int base, std::int64_t* value) {
    const std::size_t begin = at_;
    std::int64_t result = 0;
    for (int digit; at_ < text_.size() && (digit = digit_of(text_[at_], base)) >= 0; ++at_) {
      result = result * base + digit;
      // Checking after each digit keeps a long row of digits from overflowing the sum.
      if (result > kLargest) return fail("", MonitorValueFault::too_large);
    }
    if (at_ == begin)
      return fail("digits are missing at '" + std::string(text_.substr(begin)) + "'");
    started_ = true;
    *value = result;
    return true;
  }

  // Reads up to the next operator, so a name that contains one is found only through the
  // whole-word lookup in monitor_evaluate.
  bool name(std::int64_t* value) {
    const std::size_t begin = at_;
    while (at_ < text_.size() && !is_operator(text_[at_])) ++at_;
    const std::string_view wanted = text_.substr(begin, at_ - begin);
    if (wanted.empty()) return fail("a name is missing after '.'");
    std::uint32_t address = 0;
    if (!monitor_findname(symbols_, wanted, &address))
      return fail(std::string(wanted), MonitorValueFault::unknown_name);
    started_ = true;
    *value = address;
    return true;
  }

  bool operand(std::int64_t* value) {
    const char c = peek();
    if (c == '\0')
      return fail(at_ == 0 ? "it is empty"
                           : "a value is missing after '" + std::string(1, text_[at_ - 1]) + "'");
    if ((c == '(' || c == '<' || c == '>') && depth_ == kDeepest)
      return fail("more than " + std::to_string(kDeepest) +
                  " parentheses, < and > are open at once");
    if (c == '(') {
      ++at_;
      started_ = true;
      ++depth_;
      const bool inner = sum(value);
      --depth_;
      if (!inner) return false;
      if (peek() != ')') return fail("')' is missing");
      ++at_;
      return true;
    }
    // Takes the whole sum to its right, not just the next operand: >12FF+1 is the high byte of
    // 1300, 13. Masking to 32 bits first gives a negative sum its two's complement, so <0-1 is FF.
    if (c == '<' || c == '>') {
      ++at_;
      started_ = true;
      ++depth_;
      const bool inner = sum(value);
      --depth_;
      if (!inner) return false;
      const std::int64_t whole = *value & kLargest;
      *value = c == '<' ? whole & 0xFF : (whole >> 8) & 0xFF;
      return true;
    }
    if (c == '.') {
      ++at_;
      return name(value);
    }
    if (c == '$') {
      ++at_;
      return number(16, value);
    }
    if (c == '%') {
      ++at_;
      return number(2, value);
    }
    // A plus sign where a value is due marks decimal: 1+10 is 11 in hex, but 1++10 is 0B.
    if (c == '+') {
      ++at_;
      return number(10, value);
    }
    // Has to come before the bare digits, or 0x12 would be read as 0 with an x left over.
    if (c == '0' && (at_ + 1 < text_.size()) && (text_[at_ + 1] == 'x' || text_[at_ + 1] == 'X')) {
      at_ += 2;
      return number(16, value);
    }
    if (text_.size() - at_ >= 2 && names_equal(text_.substr(at_, 2), "pc") &&
        (at_ + 2 == text_.size() || is_operator(text_[at_ + 2]))) {
      at_ += 2;
      started_ = true;
      *value = pc_;
      return true;
    }
    // Bare digits are hexadecimal, so add is the number ADD; a symbol of that name needs the dot.
    if (digit_of(c, 16) >= 0) return number(16, value);
    return fail(is_printable(c) ? "'" + std::string(1, c) + "' cannot begin a value"
                                : "a byte outside 20-7E cannot begin a value");
  }

  std::string_view text_;
  SymbolFile* symbols_;
  std::uint32_t pc_;
  MonitorValueProblem* problem_;
  std::size_t at_ = 0;
  bool started_ = false;  // some value was read
  int depth_ = 0;         // the '(', '<' and '>' open around the operand being read
};
}  // namespace

// Symbols are searched before zones, and the first exact match wins. Entries without a name are
// skipped, as comparing with a null pointer is undefined. found stays untouched when nothing
// matches.
bool monitor_findnamed(SymbolFile* file, std::string_view name, MonitorNamed* found) {
  if (file == nullptr) return false;
  for (const Symbol* sym = file->symbols; sym != nullptr; sym = sym->prev) {
    if (sym->name != nullptr && name == sym->name) {
      *found = {sym->address, sym->name, sym->comment};
      return true;
    }
  }
  for (const DataZone* zone = file->zones; zone != nullptr; zone = zone->prev) {
    if (zone->name != nullptr && name == zone->name) {
      *found = {zone->start, zone->name, zone->comment};
      return true;
    }
  }
  return false;
}

bool monitor_findname(SymbolFile* file, std::string_view name, std::uint32_t* address) {
  MonitorNamed found{};
  if (!monitor_findnamed(file, name, &found)) return false;
  *address = found.address;
  return true;
}

// Returns 0 with the value set, or -1 with the problem filled in and the value left as it was.
int monitor_evaluate(std::string_view text, SymbolFile* symbols, std::uint32_t pc,
                     std::uint32_t* value, MonitorValueProblem* problem) {
  *problem = {};
  // A whole name first, so that names holding operator characters stay
  // reachable.
  if (text.size() > 1 && text[0] == '.' && monitor_findname(symbols, text.substr(1), value))
    return 0;
  std::int64_t result = 0;
  Evaluator evaluator(text, symbols, pc, problem);
  if (!evaluator.run(&result)) return -1;
  // Only the final result has to be in range: 1-2+3 passes, 1-2 does not.
  if (result < 0) {
    problem->fault = MonitorValueFault::negative;
    return -1;
  }
  if (result > kLargest) {
    problem->fault = MonitorValueFault::too_large;
    return -1;
  }
  *value = static_cast<std::uint32_t>(result);
  return 0;
}
