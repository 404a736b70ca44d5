#include "symbol_ini_reader.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "../platform/charclass.h"
#include "../platform/numbers.h"
#include "../platform/textcopy.h"

namespace {
enum class ListKind { kSymbol, kZone };

struct ListSection {
  const char* name;
  ListKind kind;
  int elements;
  std::uint32_t type;
};

// The order in which the sections are added decides which record wins a
// lookup at a shared address: system calls over registers over labels.
constexpr ListSection kSections[] = {
    {"labels", ListKind::kSymbol, 4, SYM_LABEL},
    {"registers", ListKind::kSymbol, 4, SYM_REGISTER},
    {"datazones", ListKind::kZone, 5, SYM_ZONE},
    {"syscalls", ListKind::kSymbol, 5, SYM_SYSCALL},
};

// A number of a list entry as strtoul32 reads it, out of line: its buffer
// would cost the common forms a larger frame.
[[gnu::noinline]] std::uint32_t general_number(std::string_view text) {
  char copy[INI_TEXTSIZE];
  text_copy(copy, text);
  return strtoul32(copy);
}

// The value of each byte as a hexadecimal digit, 16 for any other byte.
constexpr auto kHexDigits = [] {
  std::array<std::uint8_t, 256> digits{};
  for (int c = 0; c < 256; ++c) {
    const int value = hex_digit_value(static_cast<char>(c));
    digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(value < 0 ? 16 : value);
  }
  return digits;
}();

std::uint32_t hex_digit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

// The forms entry_number leaves, out of line.
[[gnu::noinline]] std::uint32_t other_number(std::string_view text) {
  const char* p = text.data();
  const std::size_t size = text.size();
  if (size > 2 && size <= 10 && p[0] == '0' && p[1] == 'x') {
    // A byte that is no digit leaves bit 4 in `stray`, checked once.
    std::uint32_t value = 0;
    std::uint32_t stray = 0;
    for (std::size_t i = 2; i < size; ++i) {
      const std::uint32_t digit = hex_digit(p[i]);
      stray |= digit;
      value = value << 4 | digit;
    }
    return stray < 16 ? value : general_number(text);
  }
  if (size == 0 || size > 9 || p[0] == '0') return general_number(text);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned{'0'};
    if (digit > 9) return general_number(text);
    value = value * 10 + digit;
  }
  return value;
}

// A number of a list entry as strtoul32 reads it: the forms files hold, a
// decimal of up to nine digits or 0x and up to eight hexadecimal digits,
// read here, those of most entries (a one-digit tag, an address of four
// hexadecimal digits) inline; any other text as strtoul32 reads it.
inline std::uint32_t entry_number(std::string_view text) {
  const char* p = text.data();
  if (text.size() == 1 && p[0] >= '0' && p[0] <= '9') return static_cast<std::uint32_t>(p[0] - '0');
  if (text.size() == 6 && p[0] == '0' && p[1] == 'x') {
    const std::uint32_t d0 = hex_digit(p[2]), d1 = hex_digit(p[3]);
    const std::uint32_t d2 = hex_digit(p[4]), d3 = hex_digit(p[5]);
    if ((d0 | d1 | d2 | d3) < 16) return d0 << 12 | d1 << 8 | d2 << 4 | d3;
  }
  return other_number(text);
}

// The walk's and the lookups' elements hold no NUL byte.
inline void add_entry(SymbolFile* file, const ListSection& section, const std::string_view* e) {
  const std::uint32_t tag = entry_number(e[0]);
  const std::uint32_t address = entry_number(e[1]);
  if (section.kind == ListKind::kZone) {
    symbols_addzone_whole(file, address, entry_number(e[2]), tag, e[3], e[4], section.type);
  } else {
    symbols_addsym_whole(file, address, tag, e[2], e[3], section.type);
  }
}

constexpr IniList kLists[] = {
    {kSections[0].name, kSections[0].elements},
    {kSections[1].name, kSections[1].elements},
    {kSections[2].name, kSections[2].elements},
    {kSections[3].name, kSections[3].elements},
};
static_assert(std::size(kLists) == std::size(kSections));

// Takes an entry of a walk into the SymbolFile `context`.
void take_entry(void* context, std::size_t list, const std::string_view* elements) {
  add_entry(static_cast<SymbolFile*>(context), kSections[list], elements);
}

// The entries of a file laid out otherwise, looked up list by list.
void add_lists(SymbolFile* file, IniValues& symbol_ini) {
  for (const ListSection& section : kSections) {
    std::uint32_t num = INI_GetNValue(symbol_ini, section.name, "num");
    for (std::uint32_t i = 0; i < num; ++i) {
      std::string_view e[5];
      if (INI_GetListElements(symbol_ini, section.name, i, e, section.elements) != 0) break;
      add_entry(file, section, e);
    }
  }
}
}  // namespace

int sym_ini_readfile(SymbolFile* file, const char* path) {
  // Read for its lists alone: a file of 47,000 entries would take 24 MB as a
  // store of fixed fields. A file as the tools write it, its lists in order,
  // is read in one pass, its records added as they are read; what a walk
  // that meets another layout added goes again before the file is read the
  // general way.
  Symbol* const symbols = file->symbols;
  DataZone* const zones = file->zones;
  IniValues* general = nullptr;
  const int result = INI_WalkLists(path, kLists, take_entry, file, &general);
  if (result < 0) return -1;
  if (result == 0) {
    std::unique_ptr<IniValues, decltype(&INI_ReleaseValues)> values(general, INI_ReleaseValues);
    symbols_dropnewer(file, symbols, zones);
    add_lists(file, *values);
  }
  return 0;
}
