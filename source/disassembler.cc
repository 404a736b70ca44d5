#include "source/disassembler.h"

void disasm_decode(std::uint32_t address, DisasmInsn* insn) {
  *insn = DisasmInsn{};
  insn->address = address;
}

void disasm_listing(std::uint32_t /*start*/, std::uint32_t /*end*/, SymbolAddressMap* /*names*/,
                    std::string* /*out*/) {}

int disasm_writesource(const char* /*path*/, std::uint32_t /*start*/, std::uint32_t /*end*/,
                       SymbolAddressMap* /*names*/) {
  return -1;
}
