// The redod program: reads qv.ini beside itself, checks the configured CPU,
// brings up the CPU tables, the source store and the symbol tables, prints
// its banner and usage, and ends.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "../inifile2/inifile2.h"
#include "../platform/exit.h"
#include "../platform/files.h"
#include "../platform/memory.h"
#include "../platform/output.h"
#include "../platform/textcopy.h"
#include "../source/source_store.h"
#include "../symbols/symbol_loading.h"
#include "program_paths.h"
#include "registries.h"
#include "settings.h"

namespace {
// The banner's version is a fixed text of the start-up, not the toolkit's
// version (CMake's project version, which the other programs' --version show).
constexpr const char* kVersion = "0.2";
constexpr const char* kPlatform = "Linux";
constexpr const char* kAuthors = "(c) the redod developers";

// Help is asked for by the second character alone: -?, /?, -h, /h, -help.
bool is_help_request(const char* arg) {
  return std::strlen(arg) >= 2 && (arg[1] == '?' || arg[1] == 'h');
}
// Output that could not be written ends the program as any fatal error does.
[[noreturn]] void finish(int status) {
  platform_exit(platform_output_failed("redod") ? -1 : status);
}
}  // namespace

int main(int argc, char** argv) {
  // Standard output and standard error often share one pipe; unbuffered
  // output keeps the messages in the order the program writes them.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  platform_catch_allocation_failures();
  platform_output_start();
  platform_files_start();

  std::string_view program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (frontend_setpaths(program) != 0) {
    std::printf("error: program path too long: %s\n", argv[0]);
    finish(-1);
  }

  INI_ReadFile(ininame, IniFile);

  // The name is checked whole, so a long name shows in full in the error.
  char configured[INI_TEXTSIZE];
  INI_GetSValue(IniFile, configured, "target", "cpu");
  text_copy(cpu_name, configured);
  cpu_id = std::strlen(configured) < sizeof cpu_name ? cpu_getid(configured) : 0;
  if (cpu_id == 0) {
    std::printf("error: unknown cpu '%s'.\n\r", configured);
    finish(-1);
  }

  cpu_init();
  SrcFileInit();
  symbols_init();

  std::printf("REDOD v%s [built %s, %s for %s] %s\n\r", kVersion, __DATE__, __TIME__, kPlatform,
              kAuthors);

  if (argc >= 3) {
    for (int i = 1; i < argc; ++i) {
      if (!is_help_request(argv[i])) {
        std::printf("error: run qvasm without args to get help\n");
        finish(-1);
      }
    }
  }

  std::printf("usage:\n\r");
  std::printf("redod [options] filename\n");
  std::printf(" filename      file to assemble\n");
  std::printf("\n\rsorry, 6510 assembler isnt ready yet\n\r");
  finish(0);
}
