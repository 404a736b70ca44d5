// Arbitrary bytes as a source file: read into the store, written back, and the
// written text read in again. Every record must keep its texts inside their
// fields, and the written file must hold one line per record.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "redod/platform/exit.h"
#include "redod/platform/textcopy.h"
#include "redod/source/source_store.h"
#include "redod/source/source_text.h"

namespace {

struct FuzzExit {
  int status;
};

[[noreturn]] void throw_exit(int status) { throw FuzzExit{status}; }

// A fresh store without clearing all 65536 records: lines above lastLine are
// never read.
void reset_store() {
  mySource.lastLine = 0;
  mySource.currentLine = 0;
  editorOverwriteBlank(0);
}

void check_records() {
  for (std::int32_t j = 0; j <= mySource.lastLine; ++j) {
    const SourceLine& line = mySourceLines[j];
    if (text_length(line.label, sizeof line.label) == sizeof line.label ||
        text_length(line.operand, sizeof line.operand) == sizeof line.operand ||
        text_length(line.comment, sizeof line.comment) == sizeof line.comment) {
      std::abort();
    }
    bool opcode = line.kind >= 0 && line.kind <= 255;
    if (!opcode && (line.kind < KIND_NONE || line.kind > KIND_VAR)) std::abort();
  }
}

std::string scratch(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

const std::string input = scratch("source_text_fuzz_in.s");
const std::string output = scratch("source_text_fuzz_out.s");

void remove_scratch() {
  std::remove(input.c_str());
  std::remove(output.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    platform_set_exit_handler(throw_exit);
    SrcFileInit();
    std::atexit(remove_scratch);
    ready = true;
  }
  try {
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    reset_store();
    readAscii(input.c_str(), 0);
    check_records();
    std::int32_t lines = mySource.lastLine + 1;
    if (writeAscii(output.c_str()) != 0) std::abort();

    // One line per record, and every written line ends with a line feed.
    reset_store();
    std::int32_t last = readAscii(output.c_str(), 0);
    check_records();
    if (lines < SOURCE_LINES - 1 && last != lines + 1) std::abort();
    if (mySourceLines[last].kind != KIND_BLANK) std::abort();
  } catch (const FuzzExit&) {
  }
  return 0;
}
