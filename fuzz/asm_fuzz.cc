// Arbitrary bytes as an assembler source, assembled with and without
// PETSCII conversion.
//
// Checked: the assembly ends (bounded lines per pass and macro text);
// success comes without errors and with at most 65,536 written bytes; a
// failure carries at least one error, and every diagnostic names a file the
// assembly read and a line inside it. .include and .binary look only beside
// a source in a folder that does not exist, so no file is found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../asm/asm_assemble.h"
#include "../asm/asm_diag.h"
#include "../asm/asm_output.h"

namespace {
void check(const std::string& text, bool petscii) {
  AsmState state;
  state.options.petscii = petscii;
  state.options.maxLines = 1 << 10;
  state.options.maxExpansion = 1 << 14;
  const int result = asm_assembletext(state, "/nonexistent-asm-fuzz/fuzz.s", text);
  bool anyError = false;
  for (const AsmDiag& diag : state.diags) {
    if (!diag.warning) anyError = true;
    if (diag.loc.file < 0 || static_cast<std::size_t>(diag.loc.file) >= state.files.size())
      std::abort();
    const AsmFile& file = state.files[static_cast<std::size_t>(diag.loc.file)];
    if (file.seq &&
        (diag.loc.line < 1 || static_cast<std::size_t>(diag.loc.line) > file.seq->lines.size() + 1))
      std::abort();
    if (asm_formatdiag(state, diag).empty()) std::abort();
  }
  if ((result == 0) == anyError) std::abort();
  std::string bytes;
  unsigned load = 0;
  if (asm_rawbytes(state, &bytes, &load) && (bytes.empty() || load + bytes.size() > 0x10000))
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check(text, false);
  check(text, true);
  return 0;
}
