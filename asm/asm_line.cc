#include "asm_line.h"

#include "asm_instruction.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Removes `suffix` (lower case, blanks before its first character allowed)
// from the end of `text`.
bool cut_suffix(std::string_view& text, std::string_view suffix) {
  std::string_view t = trim(text);
  if (t.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lower(t[t.size() - suffix.size() + i]) != suffix[i]) return false;
  }
  text = trim(t.substr(0, t.size() - suffix.size()));
  return true;
}

// ",x" or ",y" with blanks allowed around the comma.
bool cut_index(std::string_view& text, char reg) {
  std::string_view t = trim(text);
  if (t.empty() || lower(t.back()) != reg) return false;
  t = trim(t.substr(0, t.size() - 1));
  if (t.empty() || t.back() != ',') return false;
  text = trim(t.substr(0, t.size() - 1));
  return true;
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
  std::string_view operand = trim(text.substr(end));
  AsmOperand op;
  std::string_view valueText;
  if (operand.empty()) {
    op.form = FORM_NONE;
  } else if (operand.size() == 1 && lower(operand[0]) == 'a') {
    op.form = FORM_ACCUMULATOR;
  } else if (operand[0] == '#') {
    op.form = FORM_IMMEDIATE;
    valueText = trim(operand.substr(1));
  } else if (operand[0] == '(') {
    std::string_view inner = operand.substr(1);
    if (cut_suffix(inner, ")") && cut_index(inner, 'x')) {
      op.form = FORM_INDIRECT_X;
    } else if (inner = operand.substr(1), cut_index(inner, 'y') && cut_suffix(inner, ")")) {
      op.form = FORM_INDIRECT_Y;
    } else if (inner = operand.substr(1), cut_suffix(inner, ")")) {
      op.form = FORM_INDIRECT;
    } else {
      *problem = "')' expected";
      return -1;
    }
    valueText = inner;
  } else {
    if (operand[0] == '!') {
      op.force16 = true;
      operand = trim(operand.substr(1));
    }
    op.form = FORM_PLAIN;
    if (cut_index(operand, 'x'))
      op.form = FORM_X;
    else if (cut_index(operand, 'y'))
      op.form = FORM_Y;
    valueText = operand;
  }
  if (op.form != FORM_NONE && op.form != FORM_ACCUMULATOR) {
    if (valueText.empty()) {
      *problem = "a value is expected";
      return -1;
    }
    std::uint32_t v = 0;
    if (value(valueText, &v) != 0) return -1;
    if (v > 0xFFFF) {
      *problem = "the value is larger than $FFFF";
      return -1;
    }
    op.value = static_cast<std::uint16_t>(v);
  }
  return asm_encode(mnemonic, op, pc, out, problem);
}
