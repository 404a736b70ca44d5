#include "simulator_startup.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/exit.h"
#include "../platform/numbers.h"
#include "../platform/textcopy.h"
#include "../platform/warnings.h"
#include "../transfer/file_transfers.h"
#include "memory_simulator.h"

namespace {

constexpr int ROM_ELEMENTS = 3;  // file name, reserved number, load address

void load_roms() {
  // "num" counts as signed: a negative count loads nothing.
  const auto count = static_cast<std::int32_t>(INI_GetNValue(IniFile, "roms", "num"));
  for (std::int32_t i = 0; i < count; ++i) {
    char slots[ROM_ELEMENTS][INI_TEXTSIZE];
    if (INI_GetListEntry(IniFile, "roms", static_cast<std::uint32_t>(i), slots, ROM_ELEMENTS) != 0)
      return;
    if (slots[0][0] == '\0') {
      platform_warning("warning: rom entry n%d names no file\n", static_cast<int>(i));
      continue;
    }
    (void)strtoul32(slots[1]);  // reserved, without effect
    const std::uint32_t address = strtoul32(slots[2]);
    char path[SIMULATOR_ROMPATHSIZE];
    text_copy(path, text_view(exepath));
    if (!text_append(path, text_view(slots[0]))) {
      // A cut path would name another file.
      platform_warning("warning: rom path %s%s too long\n", exepath, slots[0]);
      continue;
    }
    // Memory ends at 2^32: a ROM that would run past it is refused whole
    // rather than cut, which would put another image in memory than the
    // file's.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > 0 && size - 1 > 0xFFFFFFFFu - address) {
      platform_warning(
          "warning: rom entry n%d (%s at 0x%x, %ju bytes) runs past the end of memory; "
          "not loaded\n",
          static_cast<int>(i), slots[0], static_cast<unsigned>(address), size);
      continue;
    }
    core_sendbinfile(path, address, 0, 0);
  }
}

}  // namespace

int simulator_init() {
  const int result = simulator_initmodel();
  if (result == -1) {
    std::printf("error: couldnt init simulator core.\n\r");
    platform_exit(-1);
  }
  load_roms();
  return result;
}
