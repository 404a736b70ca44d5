// Arbitrary bytes as a label file; then every loaded address named through an
// address map and through the store's own walk, which must agree.
#include <cstdint>
#include <cstring>

#include "../symbols/address_map.h"
#include "../symbols/label_file_reader.h"
#include "symbol_reader_fuzz.h"

namespace {
int read_labels(SymbolFile* file, const char* path) {
  int skipped = 0;
  return labels_readfile(path, file, &skipped);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  const std::string path = fuzz_scratch_file("label_file_fuzz", data, size);
  if (path.empty()) return 0;
  SymbolFile* symbols = symbols_makefile(nullptr);
  read_labels(symbols, path.c_str());
  SymbolAddressMap map;
  addrmap_build(&map, symbols);
  for (Symbol* s = symbols->symbols; s != nullptr; s = s->prev) {
    char mapped[16] = "";
    char walked[16] = "";
    if (addrmap_symstr(&map, s->address, mapped) !=
        symbol_addr2symstr(symbols, s->address, 0, walked))
      __builtin_trap();
    if (std::strcmp(mapped, walked) != 0) __builtin_trap();
    if (addrmap_symbol(&map, s->address) != symbol_lookupsymbol(symbols, s->address, 0))
      __builtin_trap();
  }
  addrmap_release(&map);
  fuzz_look_up_all(symbols);
  symbols_releasefile(symbols);
  return 0;
}
