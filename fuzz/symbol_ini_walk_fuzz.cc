// Arbitrary bytes as an INI-format symbol file, read by the symbol reader and
// list by list from the file's values: both must give the same records in the
// same order, and end the program alike.
#include <cstdint>
#include <string>
#include <string_view>

#include "../inifile2/inifile2.h"
#include "../platform/numbers.h"
#include "../platform/textcopy.h"
#include "../symbols/symbol_ini_reader.h"
#include "../symbols/symbol_store.h"
#include "fuzz_support.h"

namespace {
// The view need not end in a null, and strtoul32 takes a C string, so the digits go through a
// terminated copy first.
std::uint32_t number(std::string_view text) {
  char copy[INI_TEXTSIZE];
  text_copy(copy, text);
  return strtoul32(copy);
}

// The lists in the reader's order, looked up one entry at a time.
void read_by_lookup(SymbolFile* file, IniValues& values) {
  // `elements` is how many elements an entry is asked for, which can exceed what is used: syscalls
  // ask for five, but only e[0] to e[3] are stored.
  struct List {
    const char* name;
    int elements;
    std::uint32_t type;
  };
  constexpr List kLists[] = {{"labels", 4, SYM_LABEL},
                             {"registers", 4, SYM_REGISTER},
                             {"datazones", 5, SYM_ZONE},
                             {"syscalls", 5, SYM_SYSCALL}};
  for (const List& list : kLists) {
    const std::uint32_t num = INI_GetNValue(values, list.name, "num");
    for (std::uint32_t i = 0; i < num; ++i) {
      std::string_view e[5];
      // The first entry that fails ends its list but not the ones after it. With num=1000 and a
      // failure at i=2, two records are kept and the next list starts.
      if (INI_GetListElements(values, list.name, i, e, list.elements) != 0) break;
      if (list.type == SYM_ZONE) {
        symbols_addzone(file, number(e[1]), number(e[2]), number(e[0]), e[3], e[4], list.type);
      } else {
        symbols_addsym(file, number(e[1]), number(e[0]), e[2], e[3], list.type);
      }
    }
  }
}

// Compares the fields symbols and zones have in common, by text rather than by pointer. Walking
// both chains in step makes order count, and the final test rejects chains of unequal length.
template <typename Record>
bool same_lists(const Record* a, const Record* b) {
  for (; a != nullptr && b != nullptr; a = a->prev, b = b->prev) {
    if (std::string_view(a->name) != b->name || std::string_view(a->comment) != b->comment ||
        a->tag != b->tag || a->type != b->type)
      return false;
  }
  return a == nullptr && b == nullptr;
}

// Stops at the shorter chain without complaint, so it proves equality only after same_lists has
// found the lengths equal.
bool same_places(const Symbol* a, const Symbol* b) {
  for (; a != nullptr && b != nullptr; a = a->prev, b = b->prev) {
    if (a->address != b->address) return false;
  }
  return true;
}

bool same_places(const DataZone* a, const DataZone* b) {
  for (; a != nullptr && b != nullptr; a = a->prev, b = b->prev) {
    if (a->start != b->start || a->end != b->end) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  const std::string path = fuzz_scratch_file("symbol_ini_walk_fuzz", data, size);
  if (path.empty()) return 0;
  SymbolFile* read = symbols_makefile(nullptr);
  SymbolFile* looked_up = symbols_makefile(nullptr);
  bool read_ended = false;
  bool lookup_ended = false;
  // Each reading has its own try, so an exit in one still lets the other run, and the records
  // added before the exit are compared too.
  try {
    sym_ini_readfile(read, path.c_str());
  } catch (const FuzzExit&) {
    read_ended = true;
  }
  // With no values nothing is looked up, so the reader must then have loaded nothing and not
  // exited.
  if (IniValues* values = INI_ReadValues(path.c_str())) {
    try {
      read_by_lookup(looked_up, *values);
    } catch (const FuzzExit&) {
      lookup_ended = true;
    }
    INI_ReleaseValues(values);
  }
  if (read_ended != lookup_ended || !same_lists(read->symbols, looked_up->symbols) ||
      !same_lists(read->zones, looked_up->zones) ||
      !same_places(read->symbols, looked_up->symbols) ||
      !same_places(read->zones, looked_up->zones))
    __builtin_trap();
  symbols_releasefile(read);
  symbols_releasefile(looked_up);
  return 0;
}
