// Drives the library through its one header: looks up a CPU and reads a
// configuration.
#include <cstdio>

#include "redod.h"

int main(int argc, char** argv) {
  if (cpu_getid("6510") != 1) return 1;
  if (argc > 1) {
    IniStore store{};
    if (INI_ReadFile(argv[1], store) != 0) return 2;
    char cpu[16];
    INI_GetSValue(store, cpu, "target", "cpu");
    std::printf("cpu %s\n", cpu);
  }
  return 0;
}
