/*
 * Assembles one instruction from a string, with no symbols or passes. The word up to the first
 * blank is looked up as a mnemonic, asm_readoperand parses the rest and calls the local reader for
 * the value, and asm_encode turns both into bytes. A failure at one stage ends the call with -1
 * before the next begins.
 */
#include "asm_line.h"

#include "asm_instruction.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Where a value that starts at `pos` ends: at a ',' or an unmatched ')'
// outside quotes, or at the end, white space before it left out.
std::size_t value_end(std::string_view text, std::size_t pos) {
  // Depth counts the parentheses opened inside the value. Reading "(12),y" starts behind the '(',
  // so the ')' meets depth 0 and leaves "12"; in "2*(3+1),x" the ')' closes the value's own '('.
  int depth = 0;
  bool quoted = false;
  std::size_t end = pos;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '(') ++depth;
    if (c == ')' && depth-- == 0) break;
    if (c == ',' && depth == 0) break;
  }
  while (end > pos && blank(text[end - 1])) --end;
  return end;
}
}  // namespace

int asm_assembleinstruction(std::string_view text, std::uint16_t pc, const AsmValueReader& value,
                            std::uint8_t out[3], std::string* problem) {
  problem->clear();
  text = trim(text);
  std::size_t end = 0;
  while (end < text.size() && !blank(text[end])) ++end;
  AsmMnemonic mnemonic;
  if (!asm_findmnemonic(text.substr(0, end), &mnemonic)) {
    *problem = "'" + std::string(text.substr(0, end)) + "' is not a mnemonic";
    return -1;
  }
  AsmOperand op;
  AsmOperandFault fault;
  const auto read = [&](std::size_t pos, std::size_t* after, std::uint16_t* number, bool* known,
                        bool) {
    while (pos < text.size() && blank(text[pos])) ++pos;
    *after = value_end(text, pos);
    *known = true;
    if (*after == pos) {
      *problem = "a value is expected";
      return -1;
    }
    std::uint32_t v = 0;
    if (value(text.substr(pos, *after - pos), &v) != 0) return -1;
    // Checked at 32 bits, before the cast: $10000 would otherwise become 0.
    if (v > 0xFFFF) {
      *problem = "the value is larger than $FFFF";
      return -1;
    }
    *number = static_cast<std::uint16_t>(v);
    return 0;
  };
  const int shape = asm_readoperand(text, end, read, &op, &fault);
  if (shape == -1) return -1;
  if (shape == -2) {
    *problem = fault.problem;
    return -1;
  }
  return asm_encode(mnemonic, op, pc, out, problem);
}
