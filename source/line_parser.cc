#include "line_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "../isa/instruction_tables.h"
#include "../platform/charclass.h"
#include "../platform/textcopy.h"
#include "source_store.h"

ParseState myParseline;

namespace {

SourceLine* line_at(std::int32_t n) {
  if (mySourceLines == nullptr || n < 0 || n >= SOURCE_LINES) return nullptr;
  return &mySourceLines[n];
}

// The bytes that end a word, as a table over all byte values with the
// terminator among them: each character of a word costs one lookup instead
// of a search of the separators.
struct WordStops {
  constexpr explicit WordStops(std::string_view separators) : stops{} {
    stops[0] = true;
    for (char s : separators) stops[static_cast<unsigned char>(s)] = true;
  }
  constexpr bool stops_at(char c) const { return stops[static_cast<unsigned char>(c)]; }
  bool stops[256];
};

// The separators of the parser's own words.
constexpr WordStops kLabelStops(" ;=:");
constexpr WordStops kMnemonicStops(" #;=:.");
constexpr WordStops kOperandStops(";");
constexpr WordStops kPseudoStops(" ");

int next_word(int p, const char* text, char* dest, std::size_t size, const WordStops& stops) {
  const int start = p;
  while (!stops.stops_at(text[p])) ++p;
  text_copy(dest, size, std::string_view(text + start, static_cast<std::size_t>(p - start)));
  return p;
}

// The longest operand a line keeps (trimString's `max` for operands).
constexpr int kOperandMax = static_cast<int>(SOURCE_OPERANDSIZE - 1);

// next_word into a slot, then trimString(slot, PARSE_SLOTSIZE, kOperandMax).
// A word no longer than kOperandMax is trimmed where it lies in the line and
// then copied: the slot gets the same bytes, from one fixed-size clear and one
// short copy, where a copy, a scan of the copy and a clear of its rest cost
// far more.
int next_operand(int p, const char* text, char* slot, const WordStops& stops) {
  const int start = p;
  while (!stops.stops_at(text[p])) ++p;
  const int length = p - start;
  if (length > kOperandMax) {
    text_copy(slot, PARSE_SLOTSIZE,
              std::string_view(text + start, static_cast<std::size_t>(length)));
    trimString(slot, PARSE_SLOTSIZE, kOperandMax);
    return p;
  }
  int first = start;
  int last = p;
  while (first < last && !is_graphic(text[first])) ++first;
  while (last > first && !is_graphic(text[last - 1])) --last;
  std::memset(slot, 0, static_cast<std::size_t>(kOperandMax) + 1);
  if (last > first) std::memcpy(slot, text + first, static_cast<std::size_t>(last - first));
  return p;
}

// A line reads at most four tokens, so slots wrap only on a malformed call
// sequence; the modulo keeps even that inside the slots.
char* next_slot() {
  ++myParseline.current;
  return myParseline.slots[myParseline.current % PARSE_SLOTS];
}

char* current_slot() { return myParseline.slots[myParseline.current % PARSE_SLOTS]; }

// The text the parser has just put in a slot.
std::string_view slot_text(const char* slot) {
  return {slot, text_length_fresh(slot, PARSE_SLOTSIZE)};
}

char* previous_slot() {
  return myParseline.slots[(myParseline.current + PARSE_SLOTS - 1) % PARSE_SLOTS];
}

// The line's end or its comment has been reached, and nothing is pending.
void finish_line() {
  myParseline.pending = 0;
  myParseline.done = 1;
}

// parseMakeOpcode1 and parseMakeOpcode2 with the index entry of the
// mnemonic word (null for none) handed from the one to the other, so that
// parseMakeLine looks each word up once.
int make_opcode1(int p, const char* text, const MnemonicInfo*& info) {
  char* word = next_slot();
  p = next_word(p, text, word, PARSE_SLOTSIZE, kMnemonicStops);
  info = parseCollectMnemonic(word, myParseline.modes);
  myParseline.isOpcode = info != nullptr ? 1 : 0;
  if (myParseline.isOpcode == 1) myParseline.pending = 0;
  return p;
}

int make_opcode2(int p, const char* text, std::int32_t n, const MnemonicInfo* info) {
  myParseline.isOpcode = 0;
  char* operand = next_slot();
  p = next_operand(p, text, operand, kOperandStops);
  int mode = parseFindAdrMode2(operand, PARSE_SLOTSIZE, myParseline.modes);
  myParseline.pending = static_cast<std::uint8_t>(parseCreateOpcodeFor(n, info, operand, mode));
  return p;
}

// A word: a mnemonic, or at the line's start the label when it is none.
template <bool kFirst>
int parse_word(int p, const char* text, std::int32_t n, const MnemonicInfo*& info) {
  p = make_opcode1(p, text, info);
  if (kFirst && myParseline.isOpcode == 0) p = parseMakeLabel(p, text, n);
  return p;
}

// The first position of the line, or the second behind a label, by the
// character at p; the position after it. Only the first takes a label
// behind ':' and makes a line of ';' a comment line; only the second takes
// '=' as the label's assignment. (A template, so that each position is
// compiled into the parser's loop on its own.)
template <bool kFirst>
int parse_position(int p, const char* text, std::int32_t n, const MnemonicInfo*& info) {
  switch (text[p]) {
    case '\0':
      finish_line();
      return p;
    case '.':
      return parseMakePseudoOp1(p, text, n);
    case '#':
      return p;
    case ':':
      return kFirst ? parseMakeLabel2(p, text, n) : parse_word<kFirst>(p, text, n, info);
    case ';':
      return parseMakeComment(p, text, n, kFirst ? KIND_COMMENT : 0);
    case '=':
      return kFirst ? parse_word<kFirst>(p, text, n, info) : parseMakeSetLabel(p, text, n);
    default:
      return parse_word<kFirst>(p, text, n, info);
  }
}

}  // namespace

int parseMakeLine(const char* text, std::int32_t n) {
  SourceLine* line = line_at(n);
  if (line == nullptr) return 0;
  for (std::size_t i = 0; i < 4; ++i) myParseline.slots[i][0] = '\0';
  line->label[0] = '\0';
  line->operand[0] = '\0';
  line->comment[0] = '\0';
  line->kind = KIND_NONE;
  if (text[0] == '\0') {
    line->kind = KIND_BLANK;
    return 0;
  }
  myParseline.current = 255;
  myParseline.isOpcode = 0;
  myParseline.done = 0;
  myParseline.pseudoKind = 0;
  myParseline.pending = 1;

  // First position.
  const MnemonicInfo* mnemonic = nullptr;
  int p = parse_position<true>(parseSkipBlank(0, text), text, n, mnemonic);

  // Second and third positions: an operand still due; otherwise, second,
  // whatever may follow a label, and third, only the end or the comment.
  // Unrolled, so the positions cost a parsed line no more than when written
  // out one after the other.
#pragma GCC unroll 2
  for (int position = 2; position <= 3; ++position) {
    if (myParseline.done != 0 || myParseline.pending != 0) break;
    myParseline.pending = 1;
    p = parseSkipBlank(p, text);
    if (myParseline.isOpcode != 0) {
      p = make_opcode2(p, text, n, mnemonic);
    } else if (myParseline.pseudoKind != 0) {
      p = parseMakePseudoOp2(p, text, n);
    } else if (position == 2) {
      p = parse_position<false>(p, text, n, mnemonic);
    } else if (text[p] == '\0') {
      finish_line();
    } else if (text[p] == ';') {
      p = parseMakeComment(p, text, n, 0);
    }
  }

  // Fourth position: only the comment or the end may follow.
  if (myParseline.done == 0 && myParseline.pending == 0) {
    myParseline.pending = 1;
    p = parseSkipBlank(p, text);
    if (text[p] == '\0') {
      finish_line();
    } else if (text[p] == ';') {
      parseMakeComment(p, text, n, 0);
      finish_line();
    }
  }

  if (myParseline.pending != 0) {
    line->label[0] = '\0';
    line->operand[0] = '\0';
    line->kind = KIND_ERROR;
    text_copy(line->comment, text);
  }
  return 0;
}

int parseMakeLabel(int p, const char*, std::int32_t n) {
  SourceLine* line = line_at(n);
  if (line != nullptr) {
    line->kind = KIND_LABEL;
    text_copy(line->label, slot_text(current_slot()));
  }
  myParseline.pending = 0;
  return p;
}

int parseMakeLabel2(int p, const char* text, std::int32_t n) {
  p = next_word(p + 1, text, next_slot(), PARSE_SLOTSIZE, kLabelStops);
  parseMakeLabel(p, text, n);
  myParseline.pending = 0;
  return p;
}

int parseMakeSetLabel(int p, const char* text, std::int32_t n) {
  char* value = next_slot();
  SourceLine* line = line_at(n);
  // Without a line to fill the value stays in its slot untrimmed.
  p = line != nullptr ? next_operand(p + 1, text, value, kOperandStops)
                      : next_word(p + 1, text, value, PARSE_SLOTSIZE, kOperandStops);
  if (line != nullptr) {
    if (std::strcmp(previous_slot(), "*") == 0) {
      line->kind = KIND_ORIGIN;
      line->label[0] = '\0';
    } else {
      line->kind = KIND_ASSIGN;
    }
    text_copy(line->operand, slot_text(value));
  }
  myParseline.pending = 0;
  return p;
}

int parseMakeOpcode1(int p, const char* text, std::int32_t) {
  const MnemonicInfo* info = nullptr;
  return make_opcode1(p, text, info);
}

int parseMakeOpcode2(int p, const char* text, std::int32_t n) {
  // The mnemonic is the word in the slot before the one the operand takes.
  const auto operand_slot = static_cast<std::uint8_t>(myParseline.current + 1);
  const char* mnemonic = myParseline.slots[(operand_slot + PARSE_SLOTS - 1) % PARSE_SLOTS];
  return make_opcode2(p, text, n, isa_findmnemonic(mnemonic));
}

int parseMakePseudoOp1(int p, const char* text, std::int32_t n) {
  char* name = next_slot();
  p = next_word(p + 1, text, name, PARSE_SLOTSIZE, kPseudoStops);
  myParseline.pseudoKind = parseCheckPseudo(name);
  if (myParseline.pseudoKind != 0) {
    SourceLine* line = line_at(n);
    if (line != nullptr) line->kind = myParseline.pseudoKind;
    myParseline.pending = 0;
  }
  return p;
}

int parseMakePseudoOp2(int p, const char* text, std::int32_t n) {
  std::int32_t kind = myParseline.pseudoKind;
  if (kind >= KIND_NONE && kind <= KIND_VAR && myPseudoOps[kind - KIND_NONE].hasOperand != 0) {
    char* operand = next_slot();
    p = next_operand(p, text, operand, kOperandStops);
    parseCreatePseudoOp(n, kind, operand);
  }
  myParseline.pending = 0;
  myParseline.pseudoKind = 0;
  return p;
}

int parseMakeComment(int p, const char* text, std::int32_t n, std::int32_t newKind) {
  char* comment = next_slot();
  const int end = parseGetLine(text, p, comment, PARSE_SLOTSIZE);
  // What parseGetLine copied: the rest of the line, cut to the slot.
  const std::size_t length =
      end > p ? std::min<std::size_t>(static_cast<std::size_t>(end - p), PARSE_SLOTSIZE - 1) : 0;
  p = end;
  SourceLine* line = line_at(n);
  if (line != nullptr) {
    text_copy(line->comment, std::string_view(comment, length));
    if (newKind != 0 && line->kind == KIND_NONE) line->kind = newKind;
  }
  finish_line();
  return p;
}

int parseCheckPseudo(const char* name) {
  std::size_t length = std::strlen(name);
  for (std::size_t i = 0; i < PSEUDOOP_COUNT; ++i) {
    const char* entry = myPseudoOps[i].name;
    if (text_length(entry, PSEUDOOP_NAMESIZE) != length) continue;
    bool equal = true;
    for (std::size_t c = 0; c < length && equal; ++c) equal = upper(name[c]) == entry[c];
    if (equal) return KIND_NONE + static_cast<int>(i);
  }
  return 0;
}

int parseCreatePseudoOp(std::int32_t n, std::int32_t kind, const char* text) {
  SourceLine* line = line_at(n);
  if (line != nullptr) {
    line->kind = kind;
    text_copy(line->operand, text);
  }
  return 0;
}

int parseSkipBlank(int p, const char* text) {
  while (text[p] != '\0' && !is_graphic(text[p])) ++p;
  return p;
}

int parsegetnext(int p, const char* text, char* dest, std::size_t size, const char* separators) {
  return next_word(p, text, dest, size, WordStops(separators));
}

int parseGetLine(const char* text, int p, char* dest, std::size_t size) {
  int end = static_cast<int>(std::strlen(text));
  if (p >= end) {
    text_copy(dest, size, "");
    return p;
  }
  text_copy(dest, size, std::string_view(text + p, static_cast<std::size_t>(end - p)));
  return end;
}

int trimString(char* buffer, std::size_t size, int max) {
  if (size == 0) return 0;
  if (max < 0) max = 0;
  if (max > static_cast<int>(size) - 1) max = static_cast<int>(size) - 1;
  // One pass up to the terminator (an unterminated buffer is cut at its
  // end) finds the first graphic character and the end of the last one.
  // Callers trim texts they have just copied, which this reads a byte at a
  // time.
  const std::size_t length = size - 1;
  std::size_t first = length;
  std::size_t last = 0;
  for (std::size_t at = 0; at < length && buffer[at] != '\0'; ++at) {
    if (is_graphic(buffer[at])) {
      if (first == length) first = at;
      last = at + 1;
    }
  }
  if (first > last) first = last;  // no graphic character at all
  std::size_t kept = last - first;
  if (kept > static_cast<std::size_t>(max)) kept = static_cast<std::size_t>(max);
  if (kept > 0 && first > 0) std::memmove(buffer, buffer + first, kept);
  std::memset(buffer + kept, 0, static_cast<std::size_t>(max) + 1 - kept);
  return static_cast<int>(kept);
}

int strleft(char* buffer, std::size_t size, int n) {
  if (size == 0) return 0;
  if (n < 0) n = 0;
  if (n > static_cast<int>(size) - 1) n = static_cast<int>(size) - 1;
  buffer[n] = '\0';
  return n;
}
