/*
 * Drives the monitor in-process: command lines go in as text, and the checks compare the return
 * code, the collected output and errors, the simulated memory and the symbol table. Taking output
 * or errors empties that stream, so a check sees what was printed since the previous take, and the
 * order of runs and takes matters. The toolkit's state is process-wide, so a started session must
 * end before the next one starts; the tests leave that to the session's scope. Streams of commands
 * are tested with real files, with injected read faults and with a text in memory.
 */
#include "monitor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "../frontend/settings.h"
#include "../platform/console.h"
#include "../platform/exit.h"
#include "../platform/faults.h"
#include "../symbols/symbol_store.h"
#include "../target/simulated_memory_test.h"
#include "../target/target_access.h"
#include "../tests/support/bytes.h"
#include "monitor_session_test.h"
#include "symbol_commands.h"

namespace {

// One mem row: the address, the bytes padded to 16 places, the text.
std::string row(const std::string& address, const std::string& hex, const std::string& text) {
  // Sixteen bytes take 16 * 2 digits and 15 spaces, 47 places. A longer hex would make the
  // unsigned subtraction wrap, so one call describes at most 16 bytes.
  return address + "  " + hex + std::string(47 - hex.size(), ' ') + "  " + text + "\n";
}

TEST(MonitorStart, SetsTheToolkitUpForTheMachine) {
  struct Case {
    const char* machine;
    std::uint8_t id;
    std::uint32_t largest;
  };
  for (const Case& c : {Case{"c64", 1, 0xFFFF}, Case{"gba", 2, 0xFFFFFFFF},
                        Case{"dc", 4, 0xFFFFFFFF}, Case{"gp32", 6, 0xFFFFFFFF}}) {
    SCOPED_TRACE(c.machine);
    // Declared inside the loop, so each machine is given back by the destructor before the next
    // one is set up.
    MonitorSession mon(no_config(c.machine));
    ASSERT_TRUE(mon.started);
    EXPECT_EQ(machine_id, c.id);
    EXPECT_EQ(target_simulator, TARGET_SIMULATOR);
    EXPECT_EQ(core_getlargestaddr(), c.largest);
    EXPECT_EQ(console_silent, 1);
    EXPECT_EQ(port_speed, MONITOR_DEFAULTSPEED);
    ASSERT_NE(core_symboltable, nullptr);
    EXPECT_EQ(mon.state.symbols, core_symboltable);
    EXPECT_STREQ(core_symboltable->name, "default");
  }
  EXPECT_EQ(core_symboltable, nullptr);  // given back by monitor_stop
}

// Neither session starts, so neither destructor calls monitor_stop, and both may exist at once.
// The messages have no WHERE, since the session names its origin after monitor_start.
TEST(MonitorStart, RefusesAnUnknownMachineAndAnUnreadableConfiguration) {
  MonitorSetup machine = no_config("c128");
  MonitorSession a(machine);
  EXPECT_FALSE(a.started);
  EXPECT_EQ(a.err(), "redod-mon: unknown machine 'c128' (c64, gba, dc or gp32)\n");

  MonitorSetup config = no_config();
  config.config = MonitorConfig::file;
  config.configpath = "missing.ini";
  // Built while a is alive, so the directory it goes back to is a's scratch directory. Destruction
  // in reverse order, b and then a, returns to the one the test began in.
  MonitorSession b(config);
  EXPECT_FALSE(b.started);
  EXPECT_EQ(b.err(),
            "redod-mon: cannot read the configuration 'missing.ini': No such file or directory\n");
}

TEST(MonitorErrors, NameWhereTheCommandCameFrom) {
  MonitorSession mon;
  // Set directly and reported without run, which would put the line back to 1.
  mon.state.where = "demo.mon";
  mon.state.line = 12;
  EXPECT_EQ(monitor_error(mon.state, "bad %s", "thing"), MONITOR_ERROR);
  mon.state.line = 0;
  monitor_warning(mon.state, "odd");
  mon.state.where.clear();
  monitor_error(mon.state, "plain");
  EXPECT_EQ(mon.err(),
            "redod-mon: demo.mon:12: bad thing\nredod-mon: demo.mon: warning: odd\n"
            "redod-mon: plain\n");
  EXPECT_EQ(mon.out(), "");
}

TEST(MonitorErrors, ShownTextIsOneLineAndCut) {
  EXPECT_EQ(monitor_shown("plain name"), "plain name");
  // Bytes outside printable ASCII are written as \x and two hexadecimal digits, so a name with a
  // line end in it cannot break the error into two lines.
  EXPECT_EQ(monitor_shown(std::string("a\tb\n\x7F\xC3", 6)), "a\\x09b\\x0A\\x7F\\xC3");
  // The cut keeps 60 characters and adds the dots. Exactly 60, the next check, is the longest text
  // shown whole.
  EXPECT_EQ(monitor_shown(std::string(10000, 'x')), std::string(60, 'x') + "...");
  EXPECT_EQ(monitor_shown(std::string(60, 'y')), std::string(60, 'y'));
}

TEST(MonitorCommand, UnknownCommandsAndArgumentCounts) {
  MonitorSession mon;
  struct Case {
    const char* line;
    const char* error;
  };
  // The table below keeps only the pointer from c_str(), so this string has to outlive it.
  const std::string long_line(10000, 'z');
  // A quoted first word is never matched as a command, even when it spells one. A short name such
  // as m gives its usage under the name that was typed, not under mem.
  const std::vector<Case> cases = {
      {"frobnicate 1 2", "unknown command 'frobnicate' (help lists the commands)"},
      {"\"mem\" 0", "unknown command 'mem' (help lists the commands)"},
      {long_line.c_str(),
       "unknown command 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...' "
       "(help lists the commands)"},
      {"mem 1 2 3", "usage: mem [START [END]]"},
      {"m 1 2 3", "usage: m [START [END]]"},
      {"x 1000", "usage: x"},
      {"\"m\" 0", "unknown command 'm' (help lists the commands)"},
      {"quit now", "usage: quit"},
      {"write 1000", "usage: write ADDR BYTE..."},
      {"load \"unclosed", "the quoted name \"unclosed has no closing quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(mon.run(c.line), MONITOR_ERROR);
    EXPECT_EQ(mon.err(), std::string("redod-mon: test:1: ") + c.error + "\n");
    EXPECT_EQ(mon.out(), "");
  }
  // Neither an empty line nor a comment prints anything: the take after the MEM command covers all
  // three runs and finds a single row.
  EXPECT_EQ(mon.run(""), MONITOR_OK);
  EXPECT_EQ(mon.run("   ; only a comment"), MONITOR_OK);
  EXPECT_EQ(mon.run("MEM 0 0"), MONITOR_OK);  // names in any case
  EXPECT_EQ(mon.out(), row("0000", "00", "."));
  EXPECT_EQ(mon.run("quit"), MONITOR_QUIT);
}

TEST(MonitorCommand, HelpListsEveryCommandAndTellsOne) {
  MonitorSession mon;
  ASSERT_EQ(mon.run("help"), MONITOR_OK);
  const std::string list = mon.out();
  // Only the beginning and two rows are compared, so a new command elsewhere in the list does not
  // upset this test.
  EXPECT_TRUE(list.starts_with("commands:\n  machine NAME                set up c64"));
  EXPECT_NE(list.find("\n  dis, d, disass [START [END]] disassemble"), std::string::npos);
  EXPECT_NE(list.find("\n  quit, q                     stop reading commands\n"),
            std::string::npos);
  ASSERT_EQ(mon.run("help save"), MONITOR_OK);
  EXPECT_EQ(
      mon.out(),
      "usage: save FILE START END\nsave START..END as a load-address file (to FFFF)\nalso: s\n");
  EXPECT_EQ(mon.run("help nothing"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), "redod-mon: test:1: unknown command 'nothing'\n");
  // A short name tells its own usage and its command, each row of it.
  const std::pair<const char*, const char*> short_names[] = {
      {"help m", "usage: m [START [END]]\nshort for mem: hex dump of START..END (128 bytes)\n"},
      {"help a",
       "usage: a ADDR [INSTRUCTION]\nshort for assemble: assemble at ADDR, or the lines up to an "
       "empty one\n"},
      {"help x", "usage: x\nshort for go: run until a breakpoint, jam, trap or the limit\n"},
      {"help r",
       "usage: r\nshort for regs: show the 6510's registers, flags and cycles\nusage: r "
       "NAME=VALUE...\nshort for reg: set pc, a, x, y, sp or p (hexadecimal)\n"},
      {"help l",
       "usage: l FILE [0|8] [ADDR]\nshort for load: load a SID tune, or a load-address file (at "
       "ADDR)\na 0 or 8 after FILE is a device number, dropped\n"},
  };
  // r is short for two commands, regs without arguments and reg with them, so its help has two
  // usage lines where the others have one.
  for (const auto& [line, text] : short_names) {
    ASSERT_EQ(mon.run(line), MONITOR_OK) << line;
    EXPECT_EQ(mon.out(), text);
  }
}

TEST(MonitorMachine, SwitchingClearsMemoryAndKeepsSymbols) {
  MonitorSession mon;
  // Put in the table directly, at the address written next, so that one name can show after each
  // switch that symbols stayed while memory was cleared.
  symbols_addsym(mon.state.symbols, 0x1000, 0, "start", "", SYM_LABEL);
  ASSERT_EQ(mon.run("write 1000 AA"), MONITOR_OK);
  ASSERT_EQ(mon.run("machine gba"), MONITOR_OK);
  EXPECT_EQ(machine_id, 2);
  EXPECT_EQ(core_getlargestaddr(), 0xFFFFFFFFu);
  // The name still gives 1000, but the byte AA is gone. Addresses are now eight digits wide,
  // because the largest address of this machine is FFFFFFFF.
  ASSERT_EQ(mon.run("mem .start 1003"), MONITOR_OK);
  EXPECT_EQ(mon.out(), row("00001000", "00 00 00 00", "...."));
  // A mark in the memory of the machine being run: the refused switch below must leave both this
  // byte and machine_id as they are.
  ASSERT_EQ(mon.run("write 087FFFFF 5A"), MONITOR_OK);
  EXPECT_EQ(simulator_readbyte(0x087FFFFF), 0x5A);

  EXPECT_EQ(mon.run("machine psx"), MONITOR_ERROR);  // no memory model, not offered
  EXPECT_EQ(mon.err(), "redod-mon: test:1: unknown machine 'psx' (c64, gba, dc or gp32)\n");
  EXPECT_EQ(machine_id, 2);
  EXPECT_EQ(simulator_readbyte(0x087FFFFF), 0x5A);

  ASSERT_EQ(mon.run("machine c64"), MONITOR_OK);
  EXPECT_EQ(core_getlargestaddr(), 0xFFFFu);
  EXPECT_TRUE(simulated_memory_is_clear());
  // The symbol has outlived two switches, and its address is printed with four digits again.
  ASSERT_EQ(mon.run("sym .start"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1000  start\n");
}

TEST(MonitorMemory, DumpRowsAsTheFormatSays) {
  MonitorSession mon;
  ASSERT_EQ(mon.run("write 0801 0B 08 0A 00 9E 32 30 36 31 00 00 00 7F 80 FF 20 41"), MONITOR_OK);
  // 0801 to 0813 is 19 bytes, a row of 16 and one of 3. Rows count from START and are not aligned
  // to a multiple of 16. In the text column 20 is shown as a space, while 00, 7F, 80 and FF become
  // dots.
  ASSERT_EQ(mon.run("mem 0801 0813"), MONITOR_OK);
  EXPECT_EQ(mon.out(),
            row("0801", "0B 08 0A 00 9E 32 30 36 31 00 00 00 7F 80 FF 20", ".....2061...... ") +
                row("0811", "41 00 00", "A.."));
  // END defaults to START + 7F, cut at the largest address.
  ASSERT_EQ(mon.run("mem $FFC0"), MONITOR_OK);
  const std::string top = mon.out();
  EXPECT_EQ(std::count(top.begin(), top.end(), '\n'), 4);
  EXPECT_TRUE(top.starts_with("FFC0  00"));
  EXPECT_TRUE(
      top.ends_with("\nFFF0  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  ................\n"));
  ASSERT_EQ(mon.run("mem 0x1000"), MONITOR_OK);
  // The default of 128 bytes makes 8 rows, each of 4 + 2 + 47 + 2 + 16 characters and a line end,
  // 72 in all.
  EXPECT_EQ(mon.out().size(), 8u * 72);
}

TEST(MonitorMemory, FillWriteCopyCompareHunt) {
  MonitorSession mon;
  ASSERT_EQ(mon.run("fill 1000 100F 11"), MONITOR_OK);
  ASSERT_EQ(mon.run("write 1004 01 02 03 04"), MONITOR_OK);
  // Reads one byte more on either side, 0FFF and 1010, to show that fill includes both ends of its
  // range and touches nothing outside it.
  EXPECT_EQ(simulated_memory(0x0FFF, 18), bytes({0, 0x11, 0x11, 0x11, 0x11, 1, 2, 3, 4, 0x11, 0x11,
                                                 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0}));
  // Overlapping copies, upwards and downwards, move the bytes as they were.
  ASSERT_EQ(mon.run("copy 1004 1007 1005"), MONITOR_OK);
  EXPECT_EQ(simulated_memory(0x1004, 5), bytes({1, 1, 2, 3, 4}));
  // The opposite overlap: 1005-1008 hold 1 2 3 4 and move down by two. Copying from the high end
  // would overwrite 1006 and 1005 before they were read and leave 3 4 3 4 at 1003.
  ASSERT_EQ(mon.run("copy 1005 1008 1003"), MONITOR_OK);
  EXPECT_EQ(simulated_memory(0x1003, 6), bytes({1, 2, 3, 4, 3, 4}));

  ASSERT_EQ(mon.run("copy 1000 100F 2000"), MONITOR_OK);
  // 1002 still holds 11 from the fill, so this write changes nothing and the compare stays silent.
  // It also shows that a comment may follow the arguments.
  ASSERT_EQ(mon.run("write 2002 11 ; the same byte"), MONITOR_OK);
  ASSERT_EQ(mon.run("compare 1000 100F 2000"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "");
  ASSERT_EQ(mon.run("write 200F 00"), MONITOR_OK);
  ASSERT_EQ(mon.run("compare 1000 100F 2000"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "100F  11  200F  00\n");

  // After the copies 1005-1008 hold 03 04 03 04, and 2005-2008 hold the same, hence two matches in
  // each block.
  ASSERT_EQ(mon.run("hunt 0 FFFF 03 04"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1005\n1007\n2005\n2007\n");
  // The match at 1007 would need 1008, beyond END, so it is not listed.
  ASSERT_EQ(mon.run("hunt 1000 1007 03 04"), MONITOR_OK);  // the whole string in the range
  EXPECT_EQ(mon.out(), "1005\n");
  // Four bytes in four spellings: $, 0x, a single digit and plain. They would match at 1005, but
  // end at 1008, outside the range again.
  ASSERT_EQ(mon.run("hunt 1000 1007 $03 0x04 3 04"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "");
}

TEST(MonitorMemory, TopOfA32BitMachine) {
  MonitorSession mon(no_config("dc"));
  // The window at 0C000000 appears again with the top address bits set.
  ASSERT_EQ(mon.run("write EC0FFFFF 42"), MONITOR_OK);
  ASSERT_EQ(mon.run("mem 0C0FFFF8 0C0FFFFF"), MONITOR_OK);
  EXPECT_EQ(mon.out(), row("0C0FFFF8", "00 00 00 00 00 00 00 42", ".......B"));
  // FFFFFFF8 + 7F does not fit in 32 bits. The end has to be cut at FFFFFFFF rather than wrap
  // round to a low address, which leaves one row of 8 bytes.
  ASSERT_EQ(mon.run("mem FFFFFFF8"), MONITOR_OK);  // cut at the top, which no memory serves
  EXPECT_EQ(mon.out(), row("FFFFFFF8", "00 00 00 00 00 00 00 00", "........"));
  // END - START + 1 is 2^32 here, which a 32-bit count would turn into 0; the command refuses the
  // range instead.
  EXPECT_EQ(mon.run("fill 0 FFFFFFFF 00"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(),
            "redod-mon: test:1: the range 00000000-FFFFFFFF holds 2^32 bytes, more than a "
            "command takes\n");
  // The search has to end after FFFFFFFF, whose successor in 32 bits is 0. Addresses that no
  // memory serves read as 00 and therefore match.
  ASSERT_EQ(mon.run("hunt FFFFFFFC FFFFFFFF 00"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "FFFFFFFC\nFFFFFFFD\nFFFFFFFE\nFFFFFFFF\n");
}

// Every refused command names its fault once and changes nothing.
class RefusedCommand : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(RefusedCommand, ReportsOneErrorAndChangesNothing) {
  MonitorSession mon;
  // Makes the .Music case meaningful: a symbol of that spelling in small letters is loaded, yet
  // the lookup fails, because symbol names, unlike command names, depend on case.
  symbols_addsym(mon.state.symbols, 0xC000, 0, "music", "", SYM_LABEL);
  // The low byte grows by 7 from one address to the next (03, 0A, 11, ...), so neighbours differ
  // and a stray fill, write or copy shows up in the comparison.
  for (std::uint32_t a = 0; a < 0x10000; ++a) target_writebyte(a, a * 7 + 3);
  const std::string before = simulated_memory(0, 0x10000);
  EXPECT_EQ(mon.run(GetParam().first), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), std::string("redod-mon: test:1: ") + GetParam().second + "\n");
  EXPECT_EQ(mon.out(), "");
  // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 65536 bytes.
  EXPECT_TRUE(simulated_memory(0, 0x10000) == before);
  // The head of the list still has nothing linked behind it: music remains the only symbol.
  EXPECT_EQ(mon.state.symbols->symbols->prev, nullptr);
}

// Each pair is a command line and the message without its prefix. Ranges in the messages are
// computed past the top without wrapping: copying 1000-10FF, 100 bytes in hexadecimal, to FF80
// would end at FF80 + FF = 1007F, and three bytes written from FFFE would end at 10000.
INSTANTIATE_TEST_SUITE_P(
    Monitor, RefusedCommand,
    testing::Values(
        std::pair{"mem 0900 0800", "the range 0900-0800 ends before it starts"},
        std::pair{"mem 10000", "address 10000 is beyond the largest address FFFF"},
        std::pair{"mem 0 1FFFF", "address 1FFFF is beyond the largest address FFFF"},
        std::pair{"mem 100000000", "'100000000' is beyond FFFFFFFF"},
        std::pair{"mem 12G4", "'12G4' is not a hexadecimal address or .name"},
        std::pair{"mem $", "'$' is not a hexadecimal number (digits 0 to F)"},
        std::pair{"mem 0x", "'0x' is not a hexadecimal number (digits 0 to F)"},
        std::pair{"mem \"1000\"", "'1000' is quoted: a value is written without quotes"},
        std::pair{"mem %2", "'%2' is not a %binary number (digits 0 and 1)"},
        std::pair{"mem %12", "'%12' is not a %binary number (digits 0 and 1)"},
        std::pair{"mem 1111111111111111111111111",
                  "'1111111111111111111111111' is beyond FFFFFFFF"},
        std::pair{"mem (((1)", "'(((1)' is not a value: ')' is missing"},
        std::pair{"assemble 1000 lda (1),x",
                  "lda (1),x: '(1),x' is no address mode of the 6510; (ZP,X) and (ZP),Y are"},
        std::pair{"mem -1", "'-1' is not a hexadecimal address or .name"},
        std::pair{"dis .nothing", "no symbol named 'nothing' is loaded"},
        std::pair{"dis .Music", "no symbol named 'Music' is loaded"},
        std::pair{"fill 1000 1FFF 100", "'100' is not a byte value (00 to FF)"},
        std::pair{"fill 1000 1FFF \"\"", "an empty text \"\" holds no bytes"},
        std::pair{"write FFFE 01 02 03",
                  "the data FFFE-10000 ends beyond the largest address FFFF"},
        std::pair{"write 1000 01 xx 03", "'xx' is not a byte value (00 to FF)"},
        std::pair{"copy 1000 10FF FF80",
                  "the destination FF80-1007F ends beyond the largest address FFFF"},
        std::pair{"compare 1000 10FF FFFF",
                  "the destination FFFF-100FE ends beyond the largest address FFFF"},
        std::pair{"hunt 1000 2000 AA BBB", "'BBB' is not a byte value (00 to FF)"},
        std::pair{"machine", "usage: machine NAME"},
        std::pair{"sym .nothing", "no symbol named 'nothing' is loaded"},
        std::pair{"sym 12345", "address 12345 is beyond the largest address FFFF"},
        std::pair{"labels missing.lbl", "cannot open 'missing.lbl': No such file or directory"},
        std::pair{"symfile missing.ini", "cannot open 'missing.ini': No such file or directory"},
        std::pair{"labels .", "'.' is not a regular file"}),
    [](const testing::TestParamInfo<std::pair<const char*, const char*>>& info) {
      // googletest wants unique names of letters, digits and underscores. The index keeps two
      // lines apart that differ only in punctuation, which the loop turns into underscores.
      std::string name = std::to_string(info.index) + "_";
      for (const char* c = info.param.first; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(MonitorSymbols, SymNamesAddressesAndAddressesOfNames) {
  MonitorSession mon;
  SymbolFile* table = mon.state.symbols;
  // A zone names a whole range: an address inside it is shown as the zone's name and the distance
  // from its start, so 0428 becomes screen+$0028.
  symbols_addzone(table, 0x0400, 0x07E7, 0, "screen", "screen memory", SYM_ZONE);
  Symbol* border = symbols_addsym(table, 0xD020, 0, "border", "border colour", SYM_REGISTER);
  symbols_addsym(table, 0x0801, 0, "basic", "", SYM_LABEL);
  symbols_addsym(table, 0x0801, 0, "start", "", SYM_LABEL);  // newer, wins

  ASSERT_EQ(mon.run("sym D020"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "D020  border  ; border colour\n");
  // Looking the address up marked the symbol as referenced, so sym is not a pure query of the
  // table.
  EXPECT_NE(border->type & SYM_REFERENCED, 0u);
  ASSERT_EQ(mon.run("sym 0428"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "0428  screen+$0028  ; screen memory\n");
  ASSERT_EQ(mon.run("sym 801"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "0801  start\n");
  ASSERT_EQ(mon.run("sym 1234"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1234  (no symbol)\n");
  // A search by name still finds the older symbol, although start hides it when 0801 is looked up
  // by address.
  ASSERT_EQ(mon.run("sym .basic"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "0801  basic\n");
  ASSERT_EQ(mon.run("sym .screen"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "0400  screen  ; screen memory\n");
  ASSERT_EQ(mon.run("mem .border .border"), MONITOR_OK);
  EXPECT_EQ(mon.out().substr(0, 8), "D020  00");
}

TEST(MonitorSymbols, LabelFilesLoadInOrderAndJunkIsCounted) {
  MonitorSession mon;
  // no_config asks for quiet, which would suppress the notices this test compares.
  mon.state.quiet = false;
  mon.dir.write("one.lbl", "al C:0801 .start\nal C:c000 .music\n");
  // Of the five lines two are labels, main and x:y, the latter with a colon inside its name. The
  // junk line and the address zz are counted as skipped; the empty line is not.
  mon.dir.write("two.lbl", "al 000801 .main\n\njunk line\r\nal C:zz .bad\nal 1000 .x:y\n");
  ASSERT_EQ(mon.run("labels one.lbl"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "2 labels loaded from 'one.lbl'\n");
  ASSERT_EQ(mon.run("labels two.lbl"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "2 labels loaded from 'two.lbl'\n");
  EXPECT_EQ(mon.err(),
            "redod-mon: test:1: warning: 2 lines of 'two.lbl' are not labels and were skipped\n");
  ASSERT_EQ(mon.run("sym 0801"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "0801  main\n");  // the later file wins
  ASSERT_EQ(mon.run("sym .x:y"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1000  x:y\n");
  const Symbol* sym = symbol_lookupsymbol(mon.state.symbols, 0xC000, 0);
  ASSERT_NE(sym, nullptr);
  EXPECT_EQ(sym->type, SYM_LABEL);
  EXPECT_EQ(sym->tag, 0u);
  EXPECT_STREQ(sym->comment, "");
}

TEST(MonitorSymbols, ABrokenSymbolFileLosesNothingLoaded) {
  MonitorSession mon;
  mon.state.quiet = false;
  mon.dir.write("good.ini",
                "[labels]\nnum=1\nn0=0,0x0801,start,entry\n[registers]\n[datazones]\nnum=1\n"
                "n0=0,0x0400,0x07e7,screen,screen memory\n[syscalls]\n");
  // Like cut.map below, this file first names 0801, the address of start, before its fault. If
  // anything read before the fault were kept, sym 801 would show the newer name instead of start.
  mon.dir.write("nosyscalls.ini",
                "[labels]\nnum=1\nn0=0,0x0801,other,\n[registers]\n[datazones]\n");
  mon.dir.write("cut.map", "#\n0x00000801=cut_label\n0x00000900=no_line_end");
  mon.dir.write("empty.ini", "");
  ASSERT_EQ(mon.run("symfile good.ini"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1 symbol and 1 zone loaded from 'good.ini'\n");

  // Setting a handler returns the one it replaces, so the current handler is read by setting null
  // and putting the result straight back.
  const platform_exit_handler before = platform_set_exit_handler(nullptr);
  platform_set_exit_handler(before);
  struct Case {
    const char* line;
    const char* error;
  };
  for (const Case& c :
       {Case{"symfile nosyscalls.ini",
             "'nosyscalls.ini' is not a valid symbol file; nothing was loaded "
             "from it"},
        Case{"symfile cut.map", "'cut.map' is not a valid symbol file; nothing was loaded from it"},
        Case{"symfile empty.ini", "'empty.ini' is empty"}}) {
    SCOPED_TRACE(c.line);
    // The reader of the file prints messages of its own to the process's streams; they are
    // captured and dropped, while the monitor's error arrives in the session's stream.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(mon.run(c.line), MONITOR_ERROR);
    testing::internal::GetCapturedStdout();  // the reader's own messages
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mon.err(), std::string("redod-mon: test:1: ") + c.error + "\n");
    // Returns the handler that was installed after the command. Equality with before shows that
    // the failed load left no handler of its own behind.
    EXPECT_EQ(platform_set_exit_handler(before), before);  // the trap is gone
    ASSERT_EQ(mon.run("sym 801"), MONITOR_OK);
    EXPECT_EQ(mon.out(), "0801  start  ; entry\n");
  }
  // One symbol and one zone, both from good.ini, are all that the lists hold after three failed
  // loads.
  EXPECT_EQ(mon.state.symbols->symbols->prev, nullptr);
  EXPECT_EQ(mon.state.symbols->zones->prev, nullptr);
}

TEST(MonitorStream, AScriptStopsAtItsFirstErrorWithItsLine) {
  MonitorSession mon;
  const std::string path =
      mon.dir.write("demo.mon", "write 1000 01\r\n\r\nmem 1000 1000\rbad\nwrite 1001 02\n");
  std::FILE* in = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(monitor_runstream(mon.state, in, "demo.mon", false), MONITOR_ERROR);
  std::fclose(in);
  EXPECT_EQ(mon.out(), row("1000", "01", "."));
  EXPECT_EQ(mon.err(), "redod-mon: demo.mon:4: unknown command 'bad' (help lists the commands)\n");
  EXPECT_EQ(target_readbyte(0x1001), 0);
}

TEST(MonitorStream, AtATerminalErrorsAreReportedAndTheRunGoesOn) {
  MonitorSession mon;
  // The last line has no line end and runs all the same.
  const std::string path = mon.dir.write("typed", "bad\nwrite 1000 07\nmem 1000 1000");
  std::FILE* in = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(monitor_runstream(mon.state, in, "stdin", true), MONITOR_OK);
  std::fclose(in);
  // One prompt for each of the three lines. The error text goes to the other stream, and no fourth
  // prompt follows, since the end of the input had already cut off the last line.
  EXPECT_EQ(mon.out(), "> > > " + row("1000", "07", "."));
  EXPECT_EQ(mon.err(), "redod-mon: stdin:1: unknown command 'bad' (help lists the commands)\n");
}

// A read that fails ends the run with the error, after the lines before it
// ran and without the line it cut off; a text in memory reads no I/O, so
// an armed fault never reaches it.
TEST(MonitorStream, AFailedReadEndsTheRunAndAScriptInMemoryReadsNone) {
  MonitorSession mon;
  std::string text = "write 1000 01\nwrite 1001 02\n";
  const std::string path = mon.dir.write("typed", text);
  for (const bool interactive : {false, true}) {
    SCOPED_TRACE(interactive);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // The first line is 14 bytes with its line end, so the 16th read falls inside the second line;
    // the count works because each byte is one read.
    platform_fault_arm(PlatformIo::read, 16, EIO);  // the second byte of the second line
    EXPECT_EQ(monitor_runstream(mon.state, in, "stdin", interactive), MONITOR_ERROR);
    platform_fault_disarm();
    std::fclose(in);
    // Dropped, as the interactive round has prompts in it and the other has none.
    mon.out();
    EXPECT_EQ(mon.err(), "redod-mon: stdin: cannot read: Input/output error\n");
    EXPECT_EQ(simulated_memory(0x1000, 2), bytes({1, 0}));
    // Clears the mark of the first line, so that the next round has to write it again.
    ASSERT_EQ(mon.run("write 1000 00"), MONITOR_OK);
  }

  std::FILE* script = fmemopen(text.data(), text.size(), "r");
  // Armed for the very first read: a single counted read of the script would end the run with an
  // error. The count of 0 below confirms that there was none.
  platform_fault_arm(PlatformIo::read, 1, EIO);
  EXPECT_EQ(monitor_runstream(mon.state, script, "s.mon", false, MonitorSource::memory),
            MONITOR_OK);
  EXPECT_EQ(platform_fault_count(PlatformIo::read), 0);
  platform_fault_disarm();
  std::fclose(script);
  EXPECT_EQ(mon.err(), "");
  EXPECT_EQ(simulated_memory(0x1000, 2), bytes({1, 2}));
}

TEST(MonitorStream, QuitEndsTheRun) {
  MonitorSession mon;
  const std::string path = mon.dir.write("q.mon", "write 1000 01\nquit\nwrite 1001 02\n");
  std::FILE* in = std::fopen(path.c_str(), "rb");
  // A result of its own, apart from MONITOR_OK, lets the caller tell a quit from the end of the
  // input. The write after quit does not run.
  EXPECT_EQ(monitor_runstream(mon.state, in, "q.mon", false), MONITOR_QUIT);
  std::fclose(in);
  EXPECT_EQ(simulated_memory(0x1000, 2), bytes({1, 0}));
}

// Each dis names from the table as it is when the command runs.
TEST(MonitorSymbols, DisNamesFromTheTableOfTheMoment) {
  MonitorSession mon;
  // JSR with its operand low byte first, D2 FF for FFD2, and then RTS at 1003.
  ASSERT_EQ(mon.run("write 1000 20 D2 FF 60"), MONITOR_OK);
  ASSERT_EQ(mon.run("dis 1000 1003"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1000  20 D2 FF  JSR $FFD2\n1003  60        RTS\n");
  Symbol* chrout = symbols_addsym(mon.state.symbols, 0xFFD2, 0, "chrout", "", SYM_LABEL);
  symbols_addsym(mon.state.symbols, 0x1003, 0, "done", "", SYM_LABEL);
  ASSERT_EQ(mon.run("dis 1000 1003"), MONITOR_OK);
  // A symbol replaces the operand and, when it names the address of an instruction, also stands on
  // a line of its own before it.
  EXPECT_EQ(mon.out(), "1000  20 D2 FF  JSR chrout\ndone:\n1003  60        RTS\n");
  EXPECT_NE(chrout->type & SYM_REFERENCED, 0u);  // as symbol_addr2symstr marks it
  symbols_symsetname(chrout, "print");
  // END is the address of the first byte, yet the instruction that starts there is shown whole,
  // with all three bytes.
  ASSERT_EQ(mon.run("dis 1000 1000"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "1000  20 D2 FF  JSR print\n");
  // Memory starts cleared, and 00 is BRK, which fits in the single byte left at the top.
  ASSERT_EQ(mon.run("dis FFFF"), MONITOR_OK);  // the default end is cut at the top
  EXPECT_EQ(mon.out(), "FFFF  00        BRK\n");
}

TEST(MonitorSymbols, SrcWritesTheRangeAsSource) {
  MonitorSession mon;
  // LDA #$01, STA $D020 and RTS. D020 lies outside the range written out, but its symbol must
  // still appear as the operand.
  ASSERT_EQ(mon.run("write C000 A9 01 8D 20 D0 60"), MONITOR_OK);
  symbols_addsym(mon.state.symbols, 0xC000, 0, "main", "", SYM_LABEL);
  symbols_addsym(mon.state.symbols, 0xD020, 0, "border", "", SYM_REGISTER);
  ASSERT_EQ(mon.run("src out.s C000 C005"), MONITOR_OK);
  EXPECT_EQ(mon.out(), "");
  const std::string source = mon.dir.read("out.s");
  EXPECT_NE(source.find("*= $C000"), std::string::npos) << source;
  EXPECT_NE(source.find("main:"), std::string::npos) << source;
  EXPECT_NE(source.find("sta border"), std::string::npos) << source;
  // The range is refused before the file is touched: out.s must still hold the earlier source.
  EXPECT_EQ(mon.run("src out.s C005 C000"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), "redod-mon: test:1: the range C005-C000 ends before it starts\n");
  EXPECT_EQ(mon.dir.read("out.s"), source);
}

}  // namespace

namespace {

// The transfers' console text: "\n\r" line ends lose the "\r", and their
// warning: lines, however they are cut into writes, become located warnings.
TEST(MonitorConsole, TransferLinesEndWithLfAndWarningsAreTheMonitors) {
  MonitorSession mon;
  // One line in two writes, without a line end in the first: both parts have to come out joined.
  console_printf("sending a.prg (0801-0842:0041) ...");
  console_printf(" (99 bytes/sec)\n\r");
  console_printf("warning:big.bin end >0xffff\n\rsending binary big.bin ...\n\r");
  // The word is split between two writes, so its beginning has to be held until it is known
  // whether a warning follows.
  console_printf("war");
  console_printf("ning: cut\n");
  // Both words begin like warning: but turn out to be plain text, so whatever was held of them
  // must still be printed, in order.
  console_printf("wall\n\rwarn\n");
  EXPECT_EQ(mon.out(),
            "sending a.prg (0801-0842:0041) ... (99 bytes/sec)\n"
            "sending binary big.bin ...\n"
            "wall\nwarn\n");
  EXPECT_EQ(mon.err(),
            "redod-mon: test:1: warning: big.bin end >0xffff\n"
            "redod-mon: test:1: warning: cut\n");
}

}  // namespace
