/*
 * Builds a random assembler program as source text from a seed, together with the include and
 * binary files it names. Generator::run() makes constants and macros first, then code blocks in
 * separate address slots and perhaps zero-page blocks, and last joins them with the definitions
 * scattered between. Expressions carry their text and, where the generator can work it out, their
 * value, so that operands can be kept in range. Code labels may be used before they exist:
 * code_label() promises them, take_label() defines them, and run() defines what is left. The add_
 * methods append lines and raise an upper bound on the bytes these produce, which decides when a
 * block is full.
 */
#include "asm_program_generator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string_view>

#include "../../isa/instruction_tables.h"

namespace {

// Where code blocks may start: each block stays below kBlockBytes, so blocks
// in different slots never overlap and none reaches $FFFF.
constexpr int kSlotCount = 12;
// Slot i starts at $0800 + i * $1000, so the twelve slots run from $0800 to $B800, all above the
// zero-page blocks.
constexpr int kSlotBase = 0x0800;
constexpr int kSlotSize = 0x1000;
constexpr int kBlockBytes = 0x0a00;
// A run of instructions is short enough that a branch to any of its labels
// stays in range.
constexpr int kRunLength = 14;

// Characters of character constants and texts: printable, never a quote, a
// backslash or a comma (which would need care inside macro arguments).
constexpr std::string_view kTextChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !#$%&()*+-./:<=>?@[]^_;";
// Those that convert to PETSCII below $80: lower-case letters become $41 to
// $5A, the others keep their codes ('^' and '_' have none).
constexpr std::string_view kPetsciiChars =
    "abcdefghijklmnopqrstuvwxyz0123456789 !#$%&()*+-./:<=>?@[];";

// A value as source text. Known values are tracked by the generator; unknown
// ones (built from code labels or `*`) are only used where any 16-bit value
// fits.
struct Expr {
  // Text and value must change together: whoever appends to the text has to apply the same
  // operation to the value. The value means something only while the expression is known.
  std::string text;
  bool known = true;
  std::uint16_t value = 0;
  bool paren_first = false;  // the text starts with '(' (indirect in an operand)
  bool unary_first = false;  // the text starts with '<' or '>'
};

// A name that expressions may use once it is in constants_, wherever its defining line ends up in
// the source. For one built on a code label, known is false and value is a placeholder that must
// not enter arithmetic.
struct Constant {
  std::string name;
  bool known;
  std::uint16_t value;
};

// A macro's parameter and how its body uses the pasted text.
// kText: pasted inside quotes with `@k`, so the text of the argument itself
// becomes bytes.
enum class Role { kByte, kWord, kPaste, kDigit, kMnemonic, kText };
// Must equal the number of Role enumerators, because make_macro() casts a random number below it
// straight to Role.
constexpr int kRoles = 6;
constexpr std::size_t kTextArgument = 24;  // longest argument of kText

// params fixes how many arguments a call writes and of which kind. max_bytes is the most that one
// expansion can write, including a nested macro call, and callers add it to their own byte bound.
struct Macro {
  std::string name;
  std::vector<Role> params;
  int max_bytes;
};

struct Lines {
  std::vector<std::string> lines;
  int bytes = 0;  // the most the lines can write or reserve
};

class Generator {
 public:
  // chars_ is chosen from petscii_, so petscii_ has to stay declared before chars_: members are
  // initialised in the order of declaration.
  Generator(std::uint32_t seed, const GeneratorOptions& options)
      : rng_(seed),
        petscii_(options.petscii),
        upper_(options.upper_case),
        chars_(petscii_ ? kPetsciiChars : kTextChars) {}
  // Meant to be called once per object, since labels, constants and output files pile up in the
  // members.
  GeneratedProgram run();

 private:
  // Gives 0 to n - 1 and needs n of at least 1. The random choices draw on the same engine, so one
  // more or one fewer call changes everything generated after it for a given seed.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& v) {
    // The vector must not be empty, as below(0) has no valid range. Callers test for emptiness
    // first where a list can be empty.
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }

  std::string fresh(std::string_view stem);
  // Instruction text in the case the options ask for.
  std::string cased(std::string text) const {
    // Used for mnemonics and register letters, not for names: the case of a name counts, so
    // changing it would break the link to its definition.
    if (upper_)
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
  char any_char() {
    return chars_[static_cast<std::size_t>(below(static_cast<int>(chars_.size())))];
  }
  // Must agree with what the assembler makes of a character constant. In PETSCII mode 'a' ($61)
  // becomes $41, and characters other than lower-case letters keep their code.
  std::uint8_t char_value(char c) const {
    return static_cast<std::uint8_t>(petscii_ && c >= 'a' && c <= 'z' ? c - 0x20 : c);
  }
  std::string literal(std::uint16_t v);
  std::string space() { return chance(20) ? " " : ""; }
  std::string indent() { return chance(15) ? "\t" : "        "; }
  std::string comment();

  Expr known_term(int depth);
  Expr known_expr(int depth, int max, bool operand);
  Expr unknown_word(bool operand);
  Expr word_expr(bool operand);
  Expr byte_expr(bool operand, bool allow_unary);

  std::string code_label();
  std::string take_label();
  void define_constants();
  Macro make_macro(std::size_t index, Lines& body);
  std::string macro_call(const Macro& m);
  std::string macro_arg(Role role);

  std::string instruction(std::uint8_t opcode, const std::vector<std::string>& run_labels);
  void add_run(Lines& out);
  void add_data(Lines& out);
  void add_simple(Lines& out, int depth);
  void add_rept(Lines& out, int depth);
  void add_for(Lines& out);
  void add_goto_loop(Lines& out);
  void add_conditional(Lines& out, int depth);
  void add_include(Lines& out);
  void add_binary(Lines& out);
  void add_item(Lines& out);
  Lines zero_page_block();
  Lines zero_page_code();
  Lines code_block(int base);

  std::mt19937 rng_;
  bool petscii_;
  bool upper_;
  std::string_view chars_;
  // Shared by all stems, so two names never carry the same number even when their stems differ
  // only in case.
  int serial_ = 0;
  // Raised by add_simple() while it generates a body line. A label in a repeated body would be
  // defined several times, and one in a skipped branch not at all, so add_rept() and
  // add_conditional() put a label on their head line only when this is 0.
  int nested_ = 0;  // inside a loop or conditional body: no labels
  int rept_depth_ = 0;
  std::vector<Constant> constants_;
  // Definition lines still waiting for a place. add_item() may move one into a block, and run()
  // spreads the rest over the gaps between blocks, so each line is written once.
  std::vector<std::string> constant_lines_;
  std::vector<Macro> macros_;
  std::vector<std::string> macro_lines_;
  // A name leaves this list when take_label() hands it out for definition, but it stays in labels_
  // so that later code can still refer to it.
  std::vector<std::string> promised_;  // code labels referenced, defined later
  std::vector<std::string> labels_;    // every code label, defined or promised
  // Filled by zero_page_block() alone. The labels of zero_page_code() stay out, because that block
  // may run past $FF.
  std::vector<std::string> zp_labels_;
  std::vector<std::uint8_t> opcodes_;
  GeneratedProgram program_;
};

std::string Generator::fresh(std::string_view stem) {
  std::string name(stem);
  // The serial number alone makes the name unique; the optional tail of 20 to 39 letters only
  // makes it long.
  name += std::to_string(++serial_);
  // Now and then a long name, to show no length limit binds.
  if (chance(3)) name += std::string(static_cast<std::size_t>(20 + below(20)), 'q');
  return name;
}

// Writes one value in varied notations. Notation can matter as well as value: $0005 has four
// digits and counts as a two-byte literal in .text, so code that needs a single byte there writes
// plain decimal instead.
std::string Generator::literal(std::uint16_t v) {
  char buf[24];
  switch (below(7)) {
    case 0:
      std::snprintf(buf, sizeof buf, "$%x", v);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "$%X", v);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "$%04x", v);
      break;
    case 3:
      // Eight binary digits hold only values below $100; larger ones fall through to decimal.
      if (v < 0x100) {
        std::string bits = "%";
        for (int i = 7; i >= 0; --i) bits += (v >> i & 1) ? '1' : '0';
        return bits;
      }
      std::snprintf(buf, sizeof buf, "%u", v);
      break;
    case 4:
      // Pads with zeros, so 7 becomes 007, which must still be read as decimal.
      std::snprintf(buf, sizeof buf, "%03u", v);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%u", v);
  }
  return buf;
}

std::string Generator::comment() {
  // The samples hold quotes, commas, an open operand and a directive, which a reader must skip
  // instead of parsing.
  static const std::vector<std::string> words = {"; set up",       ";x",           "; loop here",
                                                 "; \"quoted\"",   "; a, b, c",    ";;",
                                                 "; lda ($12, x)", "; .byte 1,2,", "; tab\there"};
  return pick(words);
}

Expr Generator::known_term(int depth) {
  Expr e;
  int kind = below(10);
  // Out of ten draws, four give a literal, three a constant, two a character and one a
  // parenthesised expression. At depth 0 the last turns into a literal, which ends the recursion.
  if (kind < 4 || (kind == 9 && depth <= 0)) {
    e.value = static_cast<std::uint16_t>(chance(60) ? below(0x100) : below(0x10000));
    e.text = literal(e.value);
  } else if (kind < 7) {
    std::vector<const Constant*> known;
    for (const Constant& c : constants_)
      if (c.known) known.push_back(&c);
    // Happens while the first constant is being made. The new draw may land here again and simply
    // repeats until another kind comes up.
    if (known.empty()) return known_term(0);
    const Constant& c = *known[static_cast<std::size_t>(below(static_cast<int>(known.size())))];
    e.text = c.name;
    e.value = c.value;
  } else if (kind < 9) {
    if (chance(5)) {
      e.text = "\"\"";  // the empty string is 0
      return e;
    }
    char ch = any_char();
    e.text = std::string("\"") + ch + "\"";
    e.value = char_value(ch);
  } else {
    Expr inner = known_expr(depth - 1, 0xffff, false);
    e.text = "(" + inner.text + ")";
    e.value = inner.value;
    // Only the flag of the first term of an expression matters, since a '(' further on cannot make
    // an operand indirect.
    e.paren_first = true;
  }
  return e;
}

// A value the generator knows, at most `max`; `operand` keeps '(' from the
// start, where it would make an instruction operand indirect.
Expr Generator::known_expr(int depth, int max, bool operand) {
  Expr e = known_term(depth);
  while (operand && e.paren_first) e = known_term(depth);
  // Up to three more terms while there is depth left, otherwise at most one, which keeps the text
  // short.
  int terms = below(depth > 0 ? 4 : 2);
  for (int i = 0; i < terms; ++i) {
    static constexpr std::string_view ops = "+-*/&.:";
    char op = ops[static_cast<std::size_t>(below(static_cast<int>(ops.size())))];
    Expr t = known_term(depth);
    // Division by zero is turned into an addition. This happens before the text is built, so text
    // and value still describe the same operation.
    if (op == '/' && t.value == 0) op = '+';
    // The operators apply strictly from left to right, without precedence: 2+3*4 goes 2, 5, 20.
    // The sum is done in 32 bits, where even $FFFF*$FFFF fits, and is cut to 16 bits after every
    // step, so 1-2 gives $FFFF.
    std::uint32_t a = e.value, b = t.value, r = 0;
    switch (op) {
      case '+':
        r = a + b;
        break;
      case '-':
        r = a - b;
        break;
      case '*':
        r = a * b;
        break;
      case '/':
        r = a / b;
        break;
      case '&':
        r = a & b;
        break;
      case '.':
        r = a | b;
        break;
      default:
        r = a ^ b;
    }
    // `.` right behind a name or number would read as part of it.
    std::string gap = op == '.' ? "" : space();
    e.text += gap + op + gap + t.text;
    e.value = static_cast<std::uint16_t>(r);
  }
  // Masking works as a limit only because the callers pass $FF or $FFFF, which are all ones. Since
  // evaluation runs left to right, an appended &$ff covers the whole expression: $1234 becomes
  // $34. The '<' form does the same from the front and is kept out of operands.
  if (e.value > max) {
    if (max == 0xff && !operand && chance(50)) {
      e.text = "<" + e.text;
      e.unary_first = true;
    } else {
      e.text += max == 0xff ? "&$ff" : "&" + literal(static_cast<std::uint16_t>(max));
    }
    e.value = static_cast<std::uint16_t>(e.value & max);
  }
  return e;
}

std::string Generator::code_label() {
  // Makes up a new name now and then, and whenever there is none to choose. The name is promised
  // at once, so somebody must later define it through take_label(); otherwise the choice falls on
  // a label that is already defined or promised.
  if (labels_.empty() || chance(15)) {
    std::string name = fresh(chance(10) ? "Lab" : "lab");
    promised_.push_back(name);
    labels_.push_back(name);
    return name;
  }
  return pick(labels_);
}

// Promised labels are defined first, so every reference finds its label.
std::string Generator::take_label() {
  // The caller must write the returned name as a definition exactly once. Names taken from the
  // promised list are already in labels_, so only a brand-new one is added there.
  if (!promised_.empty()) {
    std::string name = promised_.back();
    promised_.pop_back();
    return name;
  }
  std::string name = fresh("lab");
  labels_.push_back(name);
  return name;
}

Expr Generator::unknown_word(bool operand) {
  Expr e;
  e.known = false;
  int kind = below(10);
  // Without such a constant, a draw of 7 falls through to the program counter forms below.
  std::vector<const Constant*> unknown;
  for (const Constant& c : constants_)
    if (!c.known) unknown.push_back(&c);
  if (kind < 5) {
    e.text = code_label();
  } else if (kind < 7) {
    e.text = code_label() + space() + (chance(50) ? "+" : "-") + space() +
             literal(static_cast<std::uint16_t>(below(0x100)));
  } else if (kind < 8 && !unknown.empty()) {
    e.text = unknown[static_cast<std::size_t>(below(static_cast<int>(unknown.size())))]->name;
  } else if (kind < 9) {
    // `*` after a value multiplies, else it is the program counter.
    static const std::vector<std::string> pc = {"*", "*+", "**", "* *", "2**"};
    e.text = pick(pc);
    // "*" and "2**" are complete as they stand. The others end in an operator and need a number:
    // "**" with 3 added reads as the program counter times 3.
    if (e.text != "*" && e.text != "2**")
      e.text += literal(static_cast<std::uint16_t>(below(0x100)));
  } else if (!operand) {
    // Two letters make a 16-bit value. The first 26 entries of kTextChars are the lower-case
    // letters, which both character sets contain.
    char a = kTextChars[static_cast<std::size_t>(below(26))];
    char b = kTextChars[static_cast<std::size_t>(below(26))];
    e.text = std::string("\"") + a + b + "\"";
  } else {
    e.text = code_label();
  }
  return e;
}

Expr Generator::word_expr(bool operand) {
  if (chance(50)) return unknown_word(operand);
  return known_expr(2, 0xffff, operand);
}

Expr Generator::byte_expr(bool operand, bool allow_unary) {
  if (allow_unary && chance(25)) {
    // Taking the low or high byte makes any 16-bit value fit, so labels whose address is not known
    // here can serve as bytes.
    Expr w = unknown_word(operand);
    Expr e;
    e.known = false;
    e.unary_first = true;
    e.text = (chance(50) ? "<" : ">") + w.text;
    return e;
  }
  if (allow_unary && chance(10)) {
    Expr w = known_expr(1, 0xffff, false);
    Expr e;
    e.unary_first = true;
    e.text = ">" + w.text;
    // The '>' covers the whole expression, so for a value of $1234 the result is $12, and it
    // cannot exceed $FF.
    e.value = static_cast<std::uint16_t>(w.value >> 8);
    return e;
  }
  // Passing operand as true also stops known_expr() from putting '<' in front, which is what a
  // caller without allow_unary needs.
  Expr e = known_expr(2, 0xff, operand || !allow_unary);
  return e;
}

// Constants defined by `=`, some of them after their first use, each built
// only of literals and constants made before it, so no cycle arises and the
// chains stay short.
void Generator::define_constants() {
  // At least three are made, so the call to front() further down has an element to read.
  int count = 3 + below(8);
  for (int i = 0; i < count; ++i) {
    std::string name = fresh(chance(20) ? "K" : "k");
    Expr e = known_expr(1, chance(50) ? 0xff : 0xffff, false);
    // A constant that is only an empty string is no value for `.fill`.
    if (e.text.find("\"\"") != std::string::npos) e.text += "+0";
    // `name:=` would be another operator.
    std::string line = name +
                       (chance(20)   ? ": ="
                        : chance(80) ? " ="
                                     : "=") +
                       (chance(80) ? " " : "") + e.text;
    // Added only after its own expression is built, so a constant can never refer to itself.
    constants_.push_back({name, true, e.value});
    constant_lines_.push_back(line);
  }
  // The same name in other case is another constant.
  if (chance(50)) {
    const Constant c = constants_.front();
    std::string other = c.name;
    other[0] = static_cast<char>(std::isupper(static_cast<unsigned char>(other[0]))
                                     ? std::tolower(static_cast<unsigned char>(other[0]))
                                     : std::toupper(static_cast<unsigned char>(other[0])));
    std::uint16_t v = static_cast<std::uint16_t>(below(0x100));
    constants_.push_back({other, true, v});
    constant_lines_.push_back(other + " = " + literal(v));
  }
  int unknown = below(3);
  for (int i = 0; i < unknown; ++i) {
    std::string name = fresh("w");
    std::string line =
        name + " = " + code_label() + "+" + literal(static_cast<std::uint16_t>(below(0x40)));
    // Marked unknown with a dummy value of 0, because the address of the label is settled only
    // when the program is assembled. The label may still be a mere promise at this point.
    constants_.push_back({name, false, 0});
    constant_lines_.push_back(line);
  }
}

std::string Generator::macro_arg(Role role) {
  switch (role) {
    case Role::kByte: {
      // `@k` drops the quotes of a string argument.
      std::string a = byte_expr(false, true).text;
      return a.find('"') == std::string::npos ? a
                                              : literal(static_cast<std::uint16_t>(below(0x100)));
    }
    case Role::kWord:
      // Asks for the operand form because the body may paste the argument behind ldy, where a
      // leading '(' would change the addressing mode.
      return word_expr(true).text;
    case Role::kPaste:
      // Pasted as bare text, so the operators around it in the body bind from left to right: 3+4
      // put into 2*\1&$ff reads 2*3+4&$ff and gives 10, not 14.
      return known_expr(1, 0xffff, false).text;
    case Role::kDigit:
      // One digit from 1 to 5. Pasted behind a 1 it makes 11 to 15, and as a loop count it must
      // not be 0, because that loop tests its counter only after the first pass.
      return std::to_string(1 + below(5));
    case Role::kText: {
      // Commas inside parentheses and brackets do not split arguments; no
      // quotes, which `@k` would drop.
      std::string a =
          chance(30)   ? "(" + std::to_string(below(100)) + "," + std::to_string(below(100)) + ")"
          : chance(20) ? "[" + std::to_string(below(10)) + "," + literal(1) + "]"
                       : known_expr(1, 0xffff, false).text;
      // The length limit is what lets make_macro() count a pasted text as kTextArgument bytes.
      if (a.find('"') != std::string::npos || a.size() > kTextArgument)
        a = literal(static_cast<std::uint16_t>(below(0x10000)));
      return a;
    }
    default: {
      // Only mnemonics with an immediate form may stand here, since the body follows them with '#'
      // and a number.
      static const std::vector<std::string> m = {"lda", "ldx", "ldy", "adc", "cmp", "and", "eor"};
      return cased(pick(m));
    }
  }
}

std::string Generator::macro_call(const Macro& m) {
  // The first '#' in the line is that of the call itself; add_item() relies on this when it swaps
  // the indentation for a label.
  std::string line = (chance(10) ? "" : indent()) + "#" + (chance(10) ? " " : "") + m.name;
  for (std::size_t i = 0; i < m.params.size(); ++i)
    line += (i == 0 ? " " : chance(30) ? ", " : ",") + macro_arg(m.params[i]);
  return line;
}

// A macro whose body uses each parameter in one of the ways of Role; macros
// made later may call earlier ones.
Macro Generator::make_macro(std::size_t index, Lines& body) {
  Macro m;
  m.name = fresh("mac");
  int params = below(4);
  for (int i = 0; i < params; ++i) m.params.push_back(static_cast<Role>(below(kRoles)));
  body.lines.push_back(m.name + indent() + ".macro" + (chance(30) ? indent() + comment() : ""));
  // Adds a body line and the most bytes it can produce. Lines pushed directly into body.lines are
  // those that write nothing or are counted separately.
  auto line = [&](const std::string& text, int bytes) {
    body.lines.push_back(indent() + text);
    body.bytes += bytes;
  };
  for (std::size_t i = 0; i < m.params.size(); ++i) {
    std::string p = "\\" + std::to_string(i + 1);
    switch (m.params[i]) {
      case Role::kByte:
        // `@k` outside quotes is the same as `\k`.
        chance(50) ? line("lda #" + p, 2) : line(".byte " + p + ", @" + std::to_string(i + 1), 2);
        break;
      case Role::kText:
        line(".text \"@" + std::to_string(i + 1) + "\"", static_cast<int>(kTextArgument));
        break;
      case Role::kWord:
        chance(50) ? line(".word " + p, 2) : line("ldy " + p, 3);
        break;
      case Role::kPaste:
        chance(50) ? line(".byte 2*" + p + "&$ff", 1) : line("ldx #" + p + "+1&255", 2);
        break;
      case Role::kDigit:
        if (chance(50)) {
          line(".byte 1" + p, 1);
        } else {
          // A counted loop of its own in every expansion.
          std::string n = fresh("n"), l = fresh("again");
          body.lines.push_back(n + " .var " + p);
          body.lines.push_back(l + " .lbl");
          // Counted as 5 because the digit is at most 5 and each pass writes one byte: an argument
          // of 3 writes 3, 2, 1.
          line(".byte " + n, 5);
          body.lines.push_back(n + " .var " + n + "-1");
          body.lines.push_back(indent() + ".if " + n);
          body.lines.push_back(indent() + ".goto " + l);
          body.lines.push_back(indent() + ".endif");
        }
        break;
      default:
        line(p + " #" + literal(static_cast<std::uint16_t>(below(0x100))), 2);
    }
  }
  if (chance(40)) {
    std::string l = fresh("loop");
    line("ldx #" + literal(static_cast<std::uint16_t>(below(0x100))), 2);
    body.lines.push_back(l + indent() + "dex");
    body.bytes += 1;
    line("bne " + l, 2);
  }
  if (!petscii_ && chance(20)) line(".text \"\\1\"", 2);
  // index is the number of macros finished so far, so a call can only reach an earlier one and
  // expansion cannot recurse. The bytes of the inner macro are added to the bound of this one.
  if (index > 0 && chance(40)) {
    const Macro& inner = macros_[static_cast<std::size_t>(below(static_cast<int>(index)))];
    line(macro_call(inner), inner.max_bytes);
  }
  if (body.bytes == 0) line("nop", 1);
  body.lines.push_back(indent() + (chance(50) ? ".endm" : ".endmacro"));
  m.max_bytes = body.bytes;
  return m;
}

std::string Generator::instruction(std::uint8_t opcode,
                                   const std::vector<std::string>& run_labels) {
  // The opcode selects a mnemonic and the syntax of its mode, not the final encoding: a word
  // operand may turn out to fit in zero page. For that reason callers count three bytes, the
  // longest instruction, for each one.
  const OpcodeEntry& row = myOpcodes[opcode];
  std::string mn;
  for (const char* p = row.mnemonic; *p; ++p)
    mn += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  mn = cased(mn);
  std::string s = mn + " ";
  // The operand of the zero-page modes: either a label from zero_page_block() or an expression
  // kept within $FF.
  auto zp = [&]() {
    if (!zp_labels_.empty() && chance(30)) return pick(zp_labels_);
    return byte_expr(true, false).text;
  };
  auto index = [&](char r) {
    return std::string(chance(15) ? " ," : ",") + cased(std::string(1, r));
  };
  switch (row.mode) {
    case AM_IMPLIED:
      return mn;
    case AM_ACCUMULATOR:
      return chance(50) ? mn : mn + cased(" a");
    case AM_IMMEDIATE: {
      // White space after `#` only before a value without `<`/`>`.
      Expr e = byte_expr(false, true);
      return s + "#" + (e.unary_first ? "" : space()) + e.text;
    }
    case AM_INDIRECT:
      return s + "(" + word_expr(true).text + ")";
    case AM_INDIRECT_X:
      return s + "(" + zp() + ",x)";
    case AM_INDIRECT_Y:
      return s + "(" + zp() + ")" + (chance(20) ? ", y" : chance(20) ? " ,y" : ",y");
    case AM_ZEROPAGE_X:
      return s + zp() + index('x');
    case AM_ZEROPAGE_Y:
      return s + zp() + index('y');
    case AM_ZEROPAGE:
      if (chance(15)) return s + byte_expr(true, true).text;
      return s + zp();
    case AM_RELATIVE:
      if (!run_labels.empty() && chance(80)) return s + pick(run_labels);
      // Distances count from the instruction after the two-byte branch, so *+99 is 97 forward and
      // *-99 is 101 back, both inside the range of -128 to 127.
      return s + "*" + (chance(50) ? "+" : "-") + literal(static_cast<std::uint16_t>(below(100)));
    case AM_ABSOLUTE:
    case AM_ABSOLUTE_X:
    case AM_ABSOLUTE_Y: {
      std::string suffix =
          row.mode == AM_ABSOLUTE ? "" : index(row.mode == AM_ABSOLUTE_X ? 'x' : 'y');
      if (chance(10)) return s + "!" + byte_expr(true, false).text + suffix;
      return s + word_expr(true).text + suffix;
    }
  }
  return mn;
}

// Instructions with labels; branches go to labels of the same run.
void Generator::add_run(Lines& out) {
  // At most 14 instructions of three bytes make 42 bytes, well within the reach of a branch in
  // either direction.
  int length = 1 + below(kRunLength);
  std::vector<std::string> labels(static_cast<std::size_t>(below(3)));
  // The labels are taken before any instruction is written, so branches can go forward as well as
  // back. Their positions are below length, so each of them is really defined.
  for (std::string& l : labels) l = take_label();
  std::vector<std::size_t> at(labels.size());
  for (std::size_t& a : at) a = static_cast<std::size_t>(below(length));
  for (int i = 0; i < length; ++i) {
    std::string label;
    for (std::size_t k = 0; k < labels.size(); ++k)
      if (at[k] == static_cast<std::size_t>(i)) {
        // A source line carries one label. When two fall on the same instruction, the first gets a
        // line of its own and still has the same address.
        if (!label.empty()) out.lines.push_back(label);
        label = labels[k] + (chance(30) ? ":" : "");
      }
    std::string line = label + indent() + instruction(pick(opcodes_), labels);
    if (chance(10)) line += indent() + comment();
    out.lines.push_back(line);
    out.bytes += 3;
  }
}

void Generator::add_data(Lines& out) {
  std::string line = indent();
  int n = 1 + below(5);
  auto items = [&](auto item) {
    for (int i = 0; i < n; ++i) line += (i ? ", " : " ") + item();
  };
  auto text = [&]() {
    std::string t = "\"";
    int len = 1 + below(12);
    for (int i = 0; i < len; ++i) t += any_char();
    return t + "\"";
  };
  // `.shift` takes bytes below $80 only, `.null` no zero byte; a literal of
  // four hex digits would give two bytes.
  // A fill value takes no empty string.
  auto fill_value = [&]() {
    std::string v = byte_expr(false, true).text;
    return v.find("\"\"") == std::string::npos ? v : std::string("0");
  };
  auto text_item = [&]() { return chance(70) ? text() : std::to_string(1 + below(0x7f)); };
  // In `.text` a literal wider than a byte gives all its bytes, low first.
  auto wide_item = [&]() {
    if (chance(70)) return text_item();
    char buf[8];
    // Starts at 1 and always prints four digits, so even a small value such as $0005 counts as two
    // bytes.
    std::snprintf(buf, sizeof buf, "$%04x", 1 + below(0xffff));
    return std::string(buf);
  };
  switch (below(9)) {
    case 0:
      line += ".byte";
      items([&] { return byte_expr(false, true).text; });
      out.bytes += n;
      break;
    case 1:
      line += chance(80) ? ".word" : ".addr";
      items([&] { return word_expr(false).text; });
      out.bytes += 2 * n;
      break;
    case 2:
      line += ".rta";
      items([&] { return word_expr(false).text; });
      out.bytes += 2 * n;
      break;
    case 3:
      line += ".char";
      items([&] { return literal(static_cast<std::uint16_t>(below(0x80))); });
      out.bytes += n;
      break;
    case 4:
    case 5: {
      static const std::vector<std::string> d = {".text", ".null", ".shift", ".ptext"};
      line += pick(d);
      // The test includes the dot, so .ptext, which ends in "ptext", does not match and gets
      // single-byte numbers like .null and .shift.
      if (line.ends_with(".text"))
        items(wide_item);
      else
        items(text_item);
      // A text has at most 12 characters, so 14 bytes per item leave room for a terminator or a
      // length byte too.
      out.bytes += n * 14;
      break;
    }
    case 6: {
      int count = below(40);
      line += ".fill " + literal(static_cast<std::uint16_t>(count));
      if (chance(70)) line += ", " + fill_value();
      out.bytes += count;
      break;
    }
    case 7: {
      // A power of two from 1 to 64. The padding is at most one byte less than this, so counting
      // the whole alignment is enough.
      int align = 1 << below(7);
      line += ".align " + literal(static_cast<std::uint16_t>(align));
      if (chance(70)) line += ", " + fill_value();
      out.bytes += align;
      break;
    }
    default: {
      int count = below(40);
      // Starts the line afresh, since this form has no directive. It reserves space by moving the
      // program counter forward.
      line = indent() + "*" + space() + "=" + space() + "*" + space() + "+" + space() +
             literal(static_cast<std::uint16_t>(count));
      out.bytes += count;
    }
  }
  if (chance(10)) line += indent() + comment();
  out.lines.push_back(line);
}

// Lines without labels, for loop and conditional bodies.
void Generator::add_simple(Lines& out, int depth) {
  ++nested_;
  int kind = below(10);
  if (kind < 4) {
    // No run labels are passed, so a branch here can only take the form relative to the program
    // counter.
    out.lines.push_back(indent() + instruction(pick(opcodes_), {}));
    out.bytes += 3;
  } else if (kind < 7) {
    add_data(out);
  } else if (kind < 8 && !macros_.empty()) {
    const Macro& m = pick(macros_);
    out.lines.push_back(macro_call(m));
    out.bytes += m.max_bytes;
  } else if (depth > 0 && chance(50)) {
    // Each level of nesting passes on a smaller depth; at 0 only the plain kinds and a nop remain,
    // so the recursion ends.
    add_conditional(out, depth - 1);
  } else if (depth > 0) {
    add_rept(out, depth - 1);
  } else {
    out.lines.push_back(indent() + "nop");
    out.bytes += 1;
  }
  --nested_;
}

void Generator::add_rept(Lines& out, int depth) {
  Lines body;
  int n = 1 + below(3);
  // Stays raised while the body is generated, so a nested add_rept() sees a value above 0. It is
  // back to 0 for the outermost loop by the time its count is chosen below.
  ++rept_depth_;
  for (int i = 0; i < n; ++i) add_simple(body, depth);
  --rept_depth_;
  int count = below(5);
  std::string count_text = literal(static_cast<std::uint16_t>(count));
  // Loops inside loops count literally: a count that the first pass cannot
  // know yet would multiply the lines of that pass.
  for (const Constant& c : constants_)
    if (rept_depth_ == 0 && c.known && c.value < 5 && chance(30)) {
      // Text and number change together, or the byte bound would no longer match the loop. If
      // several constants are drawn, the last one wins.
      count_text = c.name;
      count = c.value;
    }
  std::string head = nested_ == 0 && chance(10) ? take_label() : "";
  out.lines.push_back(head + indent() + ".rept " + count_text);
  out.lines.insert(out.lines.end(), body.lines.begin(), body.lines.end());
  out.lines.push_back(indent() + (chance(50) ? ".next" : ".endrept"));
  // A count of 0 is allowed: the body is still written to the source but adds nothing to the
  // bound.
  out.bytes += body.bytes * count;
}

void Generator::add_for(Lines& out) {
  std::string v = fresh("i");
  int start = below(4), count = below(5), step = 1 + below(2);
  // The loop runs while end - v is not 0, so v has to hit end exactly. With start 2, count 3 and
  // step 2, end is 8 and v takes 2, 4 and 6. A count of 0 makes end equal start, and the body is
  // skipped.
  int end = start + count * step;
  std::string sp = chance(50) ? " " : "";
  out.lines.push_back(indent() + ".for " + v + sp + "=" + sp + std::to_string(start) + "," + sp +
                      std::to_string(end) + "-" + v + "," + sp + v + sp + "=" + sp + v + "+" +
                      std::to_string(step));
  Lines body;
  body.lines.push_back(indent() + (chance(50) ? ".byte " + v : "lda #" + v + "*3&$ff"));
  body.bytes += 2;
  if (chance(40)) {
    // A nested loop over a variable of its own.
    std::string w = fresh("j");
    body.lines.push_back(indent() + ".for " + w + "=0,2-" + w + "," + w + "=" + w + "+1");
    body.lines.push_back(indent() + ".word " + v + "*256+" + w);
    body.lines.push_back(indent() + ".next");
    // The inner variable takes 0 and 1, so two words are written in each pass of the outer loop.
    body.bytes += 4;
  }
  if (chance(50)) add_simple(body, 1);
  out.lines.insert(out.lines.end(), body.lines.begin(), body.lines.end());
  out.lines.push_back(indent() + ".next");
  out.bytes += body.bytes * count;
  // The variable keeps its last value.
  if (chance(50)) {
    out.lines.push_back(indent() + ".byte " + v);
    out.bytes += 1;
  }
}

void Generator::add_goto_loop(Lines& out) {
  std::string n = fresh("cnt"), l = fresh("top");
  // At least 1, because the counter is tested after the body: starting from 0 it would step below
  // zero instead of stopping. With 2 the loop writes 2, 4 and then 1, 2.
  int count = 1 + below(4);
  out.lines.push_back(n + indent() + ".var " + std::to_string(count));
  out.lines.push_back(l + indent() + ".lbl");
  Lines body;
  body.lines.push_back(indent() + ".byte " + n + ", " + n + "*2");
  body.bytes += 2;
  if (chance(50)) add_simple(body, 0);
  out.lines.insert(out.lines.end(), body.lines.begin(), body.lines.end());
  out.lines.push_back(n + indent() + ".var " + n + "-1");
  out.lines.push_back(indent() + ".if " + n);
  out.lines.push_back(indent() + ".goto " + l);
  out.lines.push_back(indent() + ".endif");
  out.bytes += body.bytes * count;
}

void Generator::add_conditional(Lines& out, int depth) {
  static const std::vector<std::string> kinds = {".if", ".ifne", ".ifeq", ".ifpl", ".ifmi"};
  auto condition = [&]() {
    if (chance(10)) return std::string(chance(50) ? "0" : "1");
    // The high byte of a code label: not 0, bit 15 clear, known only once
    // the label is.
    if (chance(10)) return ">" + code_label();
    return known_expr(1, 0xffff, false).text;
  };
  std::string head = nested_ == 0 && chance(10) ? take_label() : "";
  out.lines.push_back(head + indent() + pick(kinds) + " " + condition());
  int branches = 1 + below(3);
  // No more than one branch is assembled, so the bound needs the largest branch and not the sum.
  int most = 0;
  for (int b = 0; b < branches; ++b) {
    if (b > 0)
      out.lines.push_back(indent() +
                          (b == branches - 1 && chance(50) ? ".else" : ".elsif " + condition()));
    Lines body;
    int n = below(3);
    for (int i = 0; i < n; ++i) add_simple(body, depth);
    out.lines.insert(out.lines.end(), body.lines.begin(), body.lines.end());
    most = std::max(most, body.bytes);
    if (out.lines.back().find(".else") != std::string::npos &&
        out.lines.back().find(".elsif") == std::string::npos)
      break;
  }
  out.lines.push_back(indent() + ".endif");
  // Text that is skipped is not read.
  if (chance(10)) {
    out.lines.push_back(indent() + ".if 0");
    out.lines.push_back(indent() + ".bogus 1, 2");
    out.lines.push_back(indent() + "lda (");
    out.lines.push_back(indent() + ".endif");
  }
  out.bytes += most;
}

void Generator::add_include(Lines& out) {
  std::string name = fresh("part") + ".s";
  std::string text = "; included\n";
  std::string label = take_label();
  // The label and the constant are defined inside the included file, yet the rest of the program
  // may use them. add_item() calls this outside loops and conditionals, so the file is read once
  // and the names are defined once.
  text += label + indent() + ".byte " + literal(static_cast<std::uint16_t>(below(0x100))) + "\n";
  std::string k = fresh("inc");
  std::uint16_t v = static_cast<std::uint16_t>(below(0x100));
  text += k + " = " + literal(v) + "\n";
  text += indent() + ".word " + label + ", " + k + "\n";
  // `.end` ends only the included file.
  if (chance(30)) text += indent() + ".end\n this ( is not read\n";
  program_.files.push_back({name, text});
  out.lines.push_back(indent() + ".include \"" + name + "\"");
  out.bytes += 3 + 2 * 2;
  // Only from here on can generated expressions use the name, with its value known.
  constants_.push_back({k, true, v});
}

void Generator::add_binary(Lines& out) {
  std::string name = fresh("blob") + ".bin";
  int size = 1 + below(24);
  std::string data;
  for (int i = 0; i < size; ++i) data += static_cast<char>(below(256));
  program_.files.push_back({name, data});
  std::string line = indent() + ".binary \"" + name + "\"";
  if (chance(60)) {
    int skip = below(size);
    line += ", " + std::to_string(skip);
    // The length never reaches past the end of the data: with 10 bytes and a skip of 4 it is 0 to
    // 6. The bound below still counts the whole file.
    if (chance(50)) line += ", " + std::to_string(below(size - skip + 1));
  }
  out.lines.push_back(line);
  out.bytes += size;
}

void Generator::add_item(Lines& out) {
  // The bounds are running totals in percent, so the share of a kind is the distance to the bound
  // before it: 40 for runs, 18 for data, 6 for .rept. Changing one bound shifts the share of its
  // neighbour.
  int kind = below(100);
  if (kind < 40) {
    add_run(out);
  } else if (kind < 58) {
    add_data(out);
  } else if (kind < 64) {
    add_rept(out, 1);
  } else if (kind < 69) {
    add_for(out);
  } else if (kind < 73) {
    add_goto_loop(out);
  } else if (kind < 81) {
    add_conditional(out, 1);
  } else if (kind < 88) {
    if (macros_.empty()) return add_run(out);
    const Macro& m = pick(macros_);
    std::string call = macro_call(m);
    if (chance(20)) call = take_label() + indent() + call.substr(call.find('#'));
    if (chance(15)) call += indent() + comment();
    out.lines.push_back(call);
    out.bytes += m.max_bytes;
  } else if (kind < 90) {
    add_include(out);
  } else if (kind < 92) {
    add_binary(out);
  } else if (kind < 95) {
    std::string v = fresh("v");
    out.lines.push_back(v + " .var " + byte_expr(false, false).text);
    // The variable may start at 255 and then become 256, so the byte that uses it is masked with
    // $ff.
    out.lines.push_back(v + " .var " + v + "+1");
    out.lines.push_back(indent() + ".byte " + v + "&$ff");
    out.bytes += 1;
  } else if (kind < 97) {
    out.lines.push_back(take_label() + (chance(50) ? ":" : ""));
  } else if (kind < 99) {
    out.lines.push_back(chance(50) ? "" : comment());
  } else if (!constant_lines_.empty()) {
    // Moves a waiting definition into the middle of a block. Removing it from the list keeps run()
    // from writing it a second time.
    out.lines.push_back(constant_lines_.back());
    constant_lines_.pop_back();
  }
}

// Data in zero page with labels, which code elsewhere reads in the
// zero-page modes.
Lines Generator::zero_page_block() {
  Lines out;
  // Starts at $61 at the latest and holds at most 6 * 8 = 48 bytes, so it ends by $90. Its labels
  // therefore fit in one byte, and it stays below $D0, where zero_page_code() begins at the
  // earliest.
  int base = 2 + below(0x60);
  out.lines.push_back(indent() + "*" + space() + "=" + space() +
                      literal(static_cast<std::uint16_t>(base)));
  int n = 1 + below(6);
  for (int i = 0; i < n; ++i) {
    std::string l = fresh("zp");
    zp_labels_.push_back(l);
    int size = 1 + below(8);
    std::string line = l + indent() + ".byte";
    for (int k = 0; k < size; ++k)
      line += (k ? ", " : " ") + literal(static_cast<std::uint16_t>(below(0x100)));
    out.lines.push_back(line);
  }
  return out;
}

// Code at the top of zero page whose own labels it reads before and after
// they are defined: their zero-page or absolute forms are decided pass by
// pass, and the block may end in page one. Only modes that exist in both
// sizes, so every choice assembles.
Lines Generator::zero_page_code() {
  Lines out;
  // Starts between $D0 and $FB. At most eleven instructions of three bytes follow, so the block
  // can pass $FF but ends far below the first slot at $0800.
  out.lines.push_back(indent() + "* = " + literal(static_cast<std::uint16_t>(0xd0 + below(0x2c))));
  static const std::vector<std::string> forms = {
      "lda ~",   "ldx ~",   "ldy ~",   "sta ~", "adc ~", "cmp ~",   "inc ~", "lda ~,x",
      "sta ~,x", "ldx ~,y", "lda ~,y", "bit ~", "asl ~", "ora ~,x", "nop"};
  std::vector<std::string> names(static_cast<std::size_t>(1 + below(3)));
  for (std::string& n : names) n = fresh("zc");
  std::vector<std::size_t> at(names.size());
  int length = 2 + below(10);
  for (std::size_t& a : at) a = static_cast<std::size_t>(below(length + 1));
  // Goes one step past the last instruction, so that a label can also stand at the end of the
  // block.
  for (int i = 0; i <= length; ++i) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (at[k] == static_cast<std::size_t>(i)) out.lines.push_back(names[k]);
    if (i == length) break;
    // The case is changed before the label replaces '~', so the name keeps its spelling.
    std::string form = cased(pick(forms));
    std::size_t l = form.find('~');
    if (l != std::string::npos) form.replace(l, 1, pick(names));
    out.lines.push_back(indent() + form);
  }
  return out;
}

Lines Generator::code_block(int base) {
  Lines out;
  std::string origin = chance(70) ? "* = " : chance(50) ? "*=" : "* =";
  std::string where = literal(static_cast<std::uint16_t>(base + below(0x100)));
  if (chance(20)) {
    // An origin by a constant, defined before or after it.
    std::string name = fresh("org");
    // The name is not entered in constants_, so no expression uses it and it serves only as this
    // origin.
    constant_lines_.push_back(name + " = " + where);
    where = name;
  }
  out.lines.push_back(indent() + origin + where);
  if (chance(10))
    out.lines.push_back(indent() + "* = * + " + literal(static_cast<std::uint16_t>(1 + below(16))));
  // Starts at $100 instead of 0 because the origin may lie up to $FF bytes into the slot.
  out.bytes = 0x100;
  int items = 4 + below(30);
  // The size is checked before each item, not after it. Stopping at $800 leaves $200 bytes below
  // kBlockBytes for the item that crosses the line.
  for (int i = 0; i < items && out.bytes < kBlockBytes - 0x200; ++i) add_item(out);
  return out;
}

GeneratedProgram Generator::run() {
  // Takes every opcode except the jamming ones. This must come first, as instructions are picked
  // from this list.
  for (int op = 0; op < 256; ++op)
    if (myOpcodes[op].opclass != OPC_JAM) opcodes_.push_back(static_cast<std::uint8_t>(op));
  define_constants();
  int macro_count = below(5);
  for (int i = 0; i < macro_count; ++i) {
    Lines body;
    // Macros are stored one by one, so that make_macro() finds the earlier ones in macros_ when it
    // writes a nested call.
    macros_.push_back(make_macro(static_cast<std::size_t>(i), body));
    macro_lines_.insert(macro_lines_.end(), body.lines.begin(), body.lines.end());
    macro_lines_.push_back("");
  }
  std::vector<int> slots(kSlotCount);
  for (int i = 0; i < kSlotCount; ++i)
    slots[static_cast<std::size_t>(i)] = kSlotBase + i * kSlotSize;
  // At most four blocks take the first entries of the shuffled list, so no two share a slot and
  // their order in the source differs from their order in memory.
  std::shuffle(slots.begin(), slots.end(), rng_);
  int block_count = 1 + below(4);
  std::vector<Lines> blocks;
  // Instructions pick from zp_labels_ as it stands when they are generated, so code blocks can use
  // these labels only if this block is made before them.
  bool zp_first = chance(50);
  if (zp_first) blocks.push_back(zero_page_block());
  for (int b = 0; b < block_count; ++b)
    blocks.push_back(code_block(slots[static_cast<std::size_t>(b)]));
  if (chance(30)) {
    Lines zc = zero_page_code();
    blocks.insert(blocks.begin() + below(static_cast<int>(blocks.size()) + 1), zc);
  }
  if (!zp_first && chance(60)) {
    // Placed textually anywhere; its labels are used before they are read.
    Lines zp = zero_page_block();
    blocks.insert(blocks.begin() + below(static_cast<int>(blocks.size()) + 1), zp);
  }
  // Labels referenced but not yet defined close the last block.
  while (!promised_.empty()) {
    blocks.back().lines.push_back(take_label() + indent() + "rts");
  }
  // Constants and macro definitions go between blocks, before or after
  // their uses.
  std::vector<std::vector<std::string>> gaps(blocks.size() + 1);
  for (const std::string& c : constant_lines_)
    gaps[static_cast<std::size_t>(below(static_cast<int>(gaps.size())))].push_back(c);
  // All macro definitions go into one gap together and keep their order, while each constant line
  // gets a gap of its own choice.
  std::vector<std::string>& defs =
      gaps[static_cast<std::size_t>(below(static_cast<int>(gaps.size())))];
  defs.insert(defs.end(), macro_lines_.begin(), macro_lines_.end());
  std::string& s = program_.source;
  s = "; generated program\n";
  // Gap i comes before block i, and the extra last gap follows the final block.
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    for (const std::string& l : gaps[i]) s += l + "\n";
    if (i < blocks.size())
      for (const std::string& l : blocks[i].lines) s += l + "\n";
  }
  if (chance(20)) s += indent() + ".end\n this line ( is never read\n";
  return program_;
}

}  // namespace

GeneratedProgram generate_asm_program(std::uint32_t seed, const GeneratorOptions& options) {
  // Each call uses a new Generator, so nothing carries over from one program to the next.
  return Generator(seed, options).run();
}
