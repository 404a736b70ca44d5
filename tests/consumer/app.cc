// Drives several modules of the installed library through its one header:
// reads a configuration, parses a source line, sends a load-address file
// into c64 memory and names an address through the symbol store.
// Usage: app QV_INI
#include <redod/redod.h>

#include <cstdio>
#include <cstring>

namespace {
// Returns the exit status, so that main can report and leave in one statement.
int fail(const char* what) {
  std::fprintf(stderr, "app: %s\n", what);
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: app QV_INI");

  IniStore store{};
  if (INI_ReadFile(argv[1], store) != 0) return fail("cannot read the configuration");
  char cpu[INI_TEXTSIZE];
  INI_GetSValue(store, cpu, "target", "cpu");
  if (cpu_getid(cpu) != 1) return fail("the configuration names no 6510");

  SrcFileInit();
  if (editorInsertLine(0) < 0) return fail("cannot open a source line");
  parseMakeLine("loop lda #$0a ; ten", 0);
  const SourceLine& line = mySourceLines[0];
  // The kind is the opcode byte, here 0xA9, which also indexes myOpcodes for the mnemonic printed
  // at the end. The operand is kept without its '#', as the opcode already implies immediate mode.
  if (std::strcmp(line.label, "loop") != 0 || line.kind != 0xA9 ||
      std::strcmp(line.operand, "$0a") != 0) {
    return fail("the source line was not parsed as LDA immediate");
  }

  // These globals select the machine and the simulator as target, so they are set before the model
  // is initialised and the file is sent.
  machine_id = machine_getid("c64");
  target_simulator = TARGET_SIMULATOR;
  target_addressbits = 16;
  console_silent = 1;
  if (simulator_initmodel() != 0) return fail("no c64 memory");
  char program[] = "app.prg";
  std::FILE* out = std::fopen(program, "wb");
  if (out == nullptr) return fail("cannot write app.prg");
  // The first two bytes are the load address, low byte first: 0x00 + 0xC0 * 256 = $C000. They are
  // not counted as sent, so the four-byte file must give 2.
  const unsigned char prg[] = {0x00, 0xC0, 0xEA, 0x60};  // $C000: NOP, RTS
  std::fwrite(prg, 1, sizeof prg, out);
  std::fclose(out);
  std::uint32_t sent = ss_sendfile(program, 0, 0, 0);
  // Removed before the result is checked, so that a failed transfer leaves no file behind either.
  std::remove(program);
  if (sent != 2 || target_readbyte(0xC000) != 0xEA || target_readbyte(0xC001) != 0x60) {
    return fail("the load-address file did not arrive at $C000");
  }

  core_symboltable = symbols_makefile(nullptr);
  symbols_addsym(core_symboltable, 0xC000, 0, "start", "entry", SYM_LABEL);
  char name[64];
  // The lookup gives 0 when it finds a name, and the name must be the one just added for this
  // address.
  if (symbol_addr2symstr(core_symboltable, 0xC000, 0, name) != 0 ||
      std::strcmp(name, "start") != 0) {
    return fail("no name for $C000");
  }

  std::printf("cpu %s, %s %s %s, %u bytes at $C000 named %s\n", cpu, line.label,
              myOpcodes[line.kind].mnemonic, line.operand, static_cast<unsigned>(sent), name);
  return 0;
}
