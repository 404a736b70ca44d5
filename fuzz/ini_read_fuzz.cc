// Arbitrary bytes as an INI file, followed by every kind of lookup.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "inifile2/ini_linear_test.h"
#include "inifile2/inifile2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  const std::string path = fuzz_scratch_file("ini_read_fuzz", data, size);
  if (path.empty()) return 0;
  static IniStore store{};
  if (INI_ReadFile(path.c_str(), store) == 0) {
    // The tables answer as the walk of the lists, the input's lines as names.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!ini_linear_agrees(store, ini_linear_lines(input))) __builtin_trap();
    for (IniSection* s = store.sections; s != nullptr; s = s->next) {
      for (IniItem* i = s->items; i != nullptr; i = i->next) {
        char value[16];
        char slots[5][INI_TEXTSIZE];
        std::int32_t numbers[5];
        try {
          INI_GetSValue(store, value, s->name, i->key);
          INI_GetNValue(store, s->name, i->key);
          INI_GetSArray(store, slots, 5, s->name, i->key);
          INI_GetNArray(store, numbers, 5, s->name, i->key);
        } catch (const FuzzExit&) {
          __builtin_trap();  // a section that was just listed must be found
        }
      }
    }
  }
  try {
    char value[INI_TEXTSIZE];
    INI_GetSValue(store, value, "target", "cpu");
    INI_GetNValue(store, "symbols", "num");
  } catch (const FuzzExit&) {
  }
  return 0;
}
