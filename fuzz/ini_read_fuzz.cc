// Arbitrary bytes as an INI file, followed by every kind of lookup.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "inifile2/inifile2.h"
#include "platform/exit.h"

namespace {
struct FuzzExit {};
[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

const std::string& scratch_path() {
  static const std::string path = "/tmp/ini_read_fuzz." + std::to_string(getpid()) + ".ini";
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform_set_exit_handler(throw_exit);
  std::FILE* file = std::fopen(scratch_path().c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  static IniStore store{};
  if (INI_ReadFile(scratch_path().c_str(), store) == 0) {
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
