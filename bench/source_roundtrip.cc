// The source round trip as a process, for the whole-process comparison in
// bench/whole_process.sh: start the source store, read IN with readAscii
// (which parses every line) and write the store to OUT with writeAscii.
// Exit status 0 when both went through, 1 otherwise (myStatus on standard
// error), 2 for a wrong command line.
#include <cstdio>
#include <string_view>

#include "../platform/memory.h"
#include "../source/source_store.h"
#include "../source/source_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: source_roundtrip IN OUT\n");
    return 2;
  }
  platform_catch_allocation_failures();
  SrcFileInit();
  readAscii(argv[1], 0);
  if (!std::string_view(myStatus).starts_with("entering ascii-file:")) {
    std::fprintf(stderr, "%s\n", myStatus);
    return 1;
  }
  if (writeAscii(argv[2]) != 0) {
    std::fprintf(stderr, "%s\n", myStatus);
    return 1;
  }
  return 0;
}
