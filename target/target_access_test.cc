/*
 * Checks the target access layer against the simulator beneath it. Memory is prepared and
 * inspected through simulator_readbyte and simulator_writebyte, or through the layer's own byte
 * calls, and the block, chunk and fill operations must agree with that byte-wise view. The fixture
 * selects a c64 with 16 address bits; tests then change the selection, machine or address width,
 * which the layer consults on each call. Chunk tests add files in a temporary directory and
 * compare both memory and file content. Bytes just outside a range are checked too, so a transfer
 * that is one too long shows up.
 */
#include "target_access.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../frontend/registries.h"
#include "../frontend/settings.h"
#include "../platform/files.h"
#include "../tests/support/settings_guard.h"
#include "../tests/support/temp_dir.h"
#include "memory_simulator.h"
#include "simulated_memory_test.h"

namespace {

// Neighbouring addresses differ by 7, or by 8 across a 256-byte page, and the page term keeps
// equal offsets in adjacent pages apart, so a shifted or misplaced copy is visible. For example,
// address 0 gives 1, 0x100 gives 2 and 0x1000 gives 0x11.
std::uint8_t pattern(std::uint32_t address) {
  return static_cast<std::uint8_t>(address * 7 + (address >> 8) + 1);
}

// A c64 (or another machine) behind selection 1 with a 16-bit address space.
class TargetTest : public ::testing::Test {
 protected:
  void SetUp() override { use_machine(MACHINE_C64); }
  static void use_machine(std::uint8_t id) { select_machine(id, 16); }
  static void fill_c64_pattern() {
    for (std::uint32_t a = 0; a < 0x10000; ++a) simulator_writebyte(a, pattern(a));
  }
  // The fixture keeps ownership; the returned pointer is valid until file is reset, which the next
  // call also does. The content is rewritten under the same name each time.
  std::FILE* open_file(const std::string& content) {
    const std::string path = dir.write("data.bin", content);
    file.reset(std::fopen(path.c_str(), "rb"));
    EXPECT_NE(file, nullptr);
    return file.get();
  }
  SettingsGuard settings;
  TempDir dir;
  // Declared after dir and therefore destroyed before it, so the stream is closed by the time the
  // directory's destructor runs.
  FileHandle file;
};

TEST_F(TargetTest, UnselectedBackEndDoesNothing) {
  fill_c64_pattern();
  std::FILE* in = open_file("abcdef");
  // A position other than 0 makes a stray seek visible, since the chunk send below asks for offset
  // 0.
  std::fseek(in, 3, SEEK_SET);
  for (std::uint8_t selection : {0, 3, 255}) {
    SCOPED_TRACE(int{selection});
    target_simulator = selection;
    EXPECT_EQ(target_readbyte(0x1000), 0);
    EXPECT_EQ(target_readshort(0x1000), 0);
    EXPECT_EQ(target_readlong(0x1000), 0u);
    std::array<std::uint8_t, 8> buffer;
    // A non-zero filler tells a block read that leaves the buffer alone from one that stores
    // zeros.
    buffer.fill(0xAA);
    _target_readblock(buffer, 0x1000, 0x1007);
    target_readblock(buffer, 0xFFFC, 0x0003);
    EXPECT_EQ(buffer,
              (std::array<std::uint8_t, 8>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    const std::uint8_t source[2] = {1, 2};
    // The writes from here to the chunk send aim at 0x1000 to 0x1008 without overlapping, so the
    // final loop over those addresses shows which operation leaked through.
    target_writebyte(0x1000, 0);
    target_writeblock(0x1001, source, 2);
    target_memfill(0x1003, 0, 4);
    target_sendfchunk(in, 0x1007, 0x1009, 0);
    EXPECT_EQ(std::ftell(in), 3);  // not even the seek
    target_getfchunk(in, 0x1000, 0x1004);
    EXPECT_EQ(std::ftell(in), 3);
  }
  target_simulator = TARGET_SIMULATOR;
  for (std::uint32_t a = 0x1000; a < 0x1009; ++a) EXPECT_EQ(target_readbyte(a), pattern(a)) << a;
}

TEST_F(TargetTest, BothSimulatorSelectionsReadAndWrite) {
  for (std::uint8_t selection : {TARGET_SIMULATOR, TARGET_SIMULATOR_WRITES}) {
    SCOPED_TRACE(int{selection});
    target_simulator = selection;
    // The extra 0x100 must be dropped, as just the low 8 bits count. The stored value differs
    // between the two selections, so a byte left from the first round cannot satisfy the second.
    target_writebyte(0x2000, 0x100 + selection);
    EXPECT_EQ(target_readbyte(0x2000), selection);
    std::array<std::uint8_t, 1> one{};
    target_readblock(one, 0x2000, 0x2000);
    EXPECT_EQ(one[0], selection);
  }
}

TEST_F(TargetTest, WordsAndLongsAreLittleEndian) {
  const std::uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12};
  target_writeblock(0x3000, bytes, 4);
  // The byte at 0x3002 is the low one: 0x34 + 256 * 0x12 = 0x1234.
  EXPECT_EQ(target_readshort(0x3002), 0x1234);
  EXPECT_EQ(target_readlong(0x3000), 0x12345678u);
  // Addresses run on past the top of the 32-bit space into 0.
  target_writebyte(0xFFFF, 0xCD);
  target_writebyte(0x0000, 0xAB);
  // The first byte comes from 0xFFFFFFFF, which the c64 takes as 0xFFFF, and the second from
  // address 0 after the 32-bit sum wraps: 0xCD + 256 * 0xAB = 0xABCD.
  EXPECT_EQ(target_readshort(0xFFFFFFFF), 0xABCD);
  use_machine(MACHINE_GBA);  // a big-endian-looking target still reads little-endian
  target_writeblock(0x08000000, bytes, 4);
  EXPECT_EQ(target_readlong(0x08000000), 0x12345678u);
}

TEST_F(TargetTest, LargestAddressFollowsAddressBits) {
  // Widths are matched exactly and not rounded: 17 and 64 fall back to 0xFF just as 0 and 8 do.
  const std::pair<std::uint8_t, std::uint32_t> cases[] = {
      {0, 0xFF}, {8, 0xFF}, {16, 0xFFFF}, {17, 0xFF}, {24, 0xFFFFFF}, {32, 0xFFFFFFFF}, {64, 0xFF}};
  for (auto [bits, largest] : cases) {
    target_addressbits = bits;
    EXPECT_EQ(core_getlargestaddr(), largest) << int{bits};
  }
}

struct BlockCase {
  std::uint8_t bits;
  std::uint32_t start, end;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // inclusive, in buffer order
};

// With 16 bits, 0xFFF0 to 0x1000F ends above the largest address, so 16 bytes up to 0xFFFF are
// followed by 0 to 0x000F. With the 0xFF limit, a start of 0x1F0 becomes 0xF0 and an end of 0x20F
// becomes 0x0F, and the read then wraps the same way.
TEST_F(TargetTest, WrappingBlockReadLaysBothPartsBackToBack) {
  fill_c64_pattern();
  const std::vector<BlockCase> cases = {
      {16, 0x1000, 0x10FF, {{0x1000, 0x10FF}}},
      {16, 0xFFF0, 0x000F, {{0xFFF0, 0xFFFF}, {0x0000, 0x000F}}},
      {16, 0xFFF0, 0x1000F, {{0xFFF0, 0xFFFF}, {0x0000, 0x000F}}},
      {16, 0x0010, 0x10020, {{0x0010, 0xFFFF}, {0x0000, 0x0020}}},
      {16, 0x4000, 0x4000, {{0x4000, 0x4000}}},
      {0, 0xF0, 0x10F, {{0xF0, 0xFF}, {0x00, 0x0F}}},
      {8, 0x00, 0xFF, {{0x00, 0xFF}}},
      // A start above the largest address is taken in the target's width.
      {0, 0x100, 0x10F, {{0x00, 0x0F}}},
      {0, 0x1F0, 0x20F, {{0xF0, 0xFF}, {0x00, 0x0F}}},
      {16, 0xFFFFFFFF, 0x10001, {{0xFFFF, 0xFFFF}, {0x0000, 0x0001}}},
      {24, 0xFFFFF0, 0x05, {{0xFFFFF0, 0xFFFFFF}, {0x0, 0x5}}},
      {32, 0xFFFFFFF0, 0xFFFFFFFF, {{0xFFFFFFF0, 0xFFFFFFFF}}},
      {32, 0xFFFFFFFE, 0x1, {{0xFFFFFFFE, 0xFFFFFFFF}, {0x0, 0x1}}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int{c.bits} << " bits, 0x" << std::hex << c.start << "-0x" << c.end);
    target_addressbits = c.bits;
    std::vector<std::uint8_t> expected;
    for (auto [from, to] : c.ranges) {
      // The end test sits inside the loop because a range may end at 0xFFFFFFFF, where a condition
      // of a <= to would hold forever.
      for (std::uint32_t a = from;; ++a) {
        expected.push_back(pattern(a & 0xFFFF));  // the c64 keeps the low 16 bits
        if (a == to) break;
      }
    }
    // Eight spare bytes behind the expected data reveal a read that runs on; expected is padded
    // with the same filler before the comparison.
    std::vector<std::uint8_t> buffer(expected.size() + 8, 0xEE);
    target_readblock(buffer, c.start, c.end);
    expected.resize(buffer.size(), 0xEE);
    EXPECT_EQ(buffer, expected);
  }
}

TEST_F(TargetTest, BlockReadsStopAtTheBuffersEnd) {
  fill_c64_pattern();
  // Exactly sized buffers: a write past them shows under AddressSanitizer.
  std::vector<std::uint8_t> small(20, 0);
  // The range is 32 bytes long and the buffer holds 20: 16 from 0xFFF0 up, then the first 4 of the
  // wrapped part.
  target_readblock(small, 0xFFF0, 0x000F);
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(small[i], pattern(0xFFF0 + i));
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(small[16 + i], pattern(i));

  std::vector<std::uint8_t> tiny(10, 0);
  // Here the buffer is full before the wrap. The first part would take 16 places, so the second
  // must be skipped altogether; a subspan starting at 16 of 10 elements would be out of range.
  target_readblock(tiny, 0xFFF0, 0x000F);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(tiny[i], pattern(0xFFF0 + i));
  _target_readblock(tiny, 0, 0xFFFFFFFF);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(tiny[i], pattern(i));

  std::array<std::uint8_t, 4> unchanged{9, 9, 9, 9};
  _target_readblock(unchanged, 0x11, 0x10);
  EXPECT_EQ(unchanged, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
  // An empty buffer with the widest possible range must return without touching memory.
  _target_readblock({}, 0, 0xFFFFFFFF);

  // Through the top of the 32-bit space the read stops after 0xFFFFFFFF.
  std::vector<std::uint8_t> top(24, 0xEE);
  // The range fills 16 of the 24 places. Reading must stop on reaching the end address, since
  // stepping past it would wrap to 0 and fill the rest.
  _target_readblock(top, 0xFFFFFFF0, 0xFFFFFFFF);
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(top[i], pattern(0xFFF0 + i));
  for (std::uint32_t i = 16; i < 24; ++i) EXPECT_EQ(top[i], 0xEE);
}

TEST_F(TargetTest, WritesBlocksAndFills) {
  const std::uint8_t source[] = {0x81, 0x82, 0x83, 0x84};
  // A negative length must be turned away before it is converted to an unsigned size, where -1
  // would become the largest value and the whole buffer would be written.
  target_writeblock(0x100, source, -1);
  target_writeblock(0x100, source, 0);
  EXPECT_EQ(target_readbyte(0x100), 0);
  target_writeblock(0x100, std::span(source, 2), 4);  // only what the buffer holds
  EXPECT_EQ(target_readlong(0x100), 0x00008281u);
  target_writeblock(0x200, source, 3);
  EXPECT_EQ(target_readlong(0x200), 0x00838281u);

  target_memfill(0x300, 0x55, 0);
  EXPECT_EQ(target_readbyte(0x300), 0);
  // The value is cut to 0xFF and covers 0x301 to 0x303. Read as a little-endian long from 0x300,
  // the untouched byte is the lowest one, hence 0xFFFFFF00.
  target_memfill(0x301, 0x1FF, 3);
  EXPECT_EQ(target_readlong(0x300), 0xFFFFFF00u);
  EXPECT_EQ(target_readbyte(0x304), 0);
  target_writebyte(0x400, 0x3A5);
  EXPECT_EQ(target_readbyte(0x400), 0xA5);
}

struct SendCase {
  std::uint32_t start, end;
  long offset;
  std::vector<std::uint8_t> expected;  // memory from start on; the byte after must stay 0
};

// The file holds six bytes, so offset 4 supplies e and f and the other two addresses get 0xFF.
// Offsets 6 and 60 lie at and beyond the end and supply padding alone. The last range crosses
// 0xFFFF, so c and d arrive at addresses 0 and 1.
TEST_F(TargetTest, ChunkSendTakesBytesFromTheOffsetAndPadsWithFF) {
  const std::vector<SendCase> cases = {
      {0x1000, 0x1000, 0, {}},
      {0x1000, 0x0FFF, 0, {}},
      {0x1000, 0x1001, 2, {'c'}},
      {0x1000, 0x1004, 4, {'e', 'f', 0xFF, 0xFF}},
      {0x1000, 0x1003, 6, {0xFF, 0xFF, 0xFF}},
      {0x1000, 0x1003, 60, {0xFF, 0xFF, 0xFF}},
      {0xFFFE, 0x10002, 0, {'a', 'b', 'c', 'd'}},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.start << "-" << c.end << " @" << c.offset);
    // The rounds need cleared memory: the one for offset 4 leaves 0xFF at 0x1003, where the next
    // expects an untouched 0.
    use_machine(MACHINE_C64);
    std::FILE* in = open_file("abcdef");
    // Moves the stream away from the requested offsets, so a send that forgot to seek would
    // deliver the wrong bytes.
    std::fseek(in, 1, SEEK_SET);
    target_sendfchunk(in, c.start, c.end, c.offset);
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(target_readbyte(c.start + static_cast<std::uint32_t>(i)), c.expected[i]) << i;
    EXPECT_EQ(target_readbyte(c.start + static_cast<std::uint32_t>(c.expected.size())), 0);
    EXPECT_EQ(target_readbyte(c.start - 1), 0);
    // Closes the stream before the next round rewrites data.bin.
    file.reset();
  }
}

// The two empty ranges, one with its end below its start, must add nothing behind "LA". The last
// range then adds the bytes of 0xFFFE, 0xFFFF, 0 and 1, which are 0xF2, 0xF9, 1 and 8.
TEST_F(TargetTest, ChunkFetchWritesAtTheCurrentPosition) {
  fill_c64_pattern();
  const std::string path = dir.file("out.bin");
  file.reset(std::fopen(path.c_str(), "wb"));
  ASSERT_NE(file, nullptr);
  std::fputs("LA", file.get());
  target_getfchunk(file.get(), 0x10, 0x10);
  target_getfchunk(file.get(), 0x20, 0x1F);
  target_getfchunk(file.get(), 0xFFFE, 0x10002);
  // The file must be closed before it is read back, because written bytes may still sit in the
  // stream's buffer.
  ASSERT_EQ(close_checked(file), 0);
  const std::string expected = {'L',
                                'A',
                                static_cast<char>(pattern(0xFFFE)),
                                static_cast<char>(pattern(0xFFFF)),
                                static_cast<char>(pattern(0)),
                                static_cast<char>(pattern(1))};
  EXPECT_EQ(dir.read("out.bin"), expected);
}

// The file side moves in blocks; memory and files must hold exactly what a
// byte-at-a-time transfer leaves there, around block boundaries and past the
// end of the file.
TEST_F(TargetTest, BlockedChunksEqualByteByByteTransfers) {
  use_machine(MACHINE_GBA);
  std::string content(200003, '\0');
  // A fixed seed gives the same content on each run. The byte is taken from bit 16 upward because
  // the low bits of such a generator repeat after short periods.
  std::uint32_t seed = 12345;
  for (char& ch : content) {
    seed = seed * 1103515245 + 12345;
    ch = static_cast<char>(seed >> 16);
  }
  const std::string path = dir.write("image.bin", content);
  struct Range {
    std::uint32_t size;
    long offset;
  };
  // The sizes are one block, one block plus a byte, and three blocks from an odd offset. The
  // fourth reads the whole file and then needs 70000 bytes of padding, more than one block. The
  // last finds 13 file bytes at offset 199990 and pads the remaining 196594.
  for (Range r : {Range{0x10000, 0}, Range{0x10001, 1}, Range{0x30000, 7}, Range{200003 + 70000, 0},
                  Range{0x2FFFF, 199990}}) {
    SCOPED_TRACE(::testing::Message() << r.size << " @" << r.offset);
    const std::uint32_t start = 0x08010000;
    std::vector<std::uint8_t> reference;
    {
      FileHandle in(std::fopen(path.c_str(), "rb"));
      std::fseek(in.get(), r.offset, SEEK_SET);
      // Past the end fgetc returns the end-of-file marker, which the cast turns into the 0xFF the
      // send is expected to store.
      for (std::uint32_t i = 0; i < r.size; ++i)
        reference.push_back(static_cast<std::uint8_t>(std::fgetc(in.get())));
    }
    FileHandle in(std::fopen(path.c_str(), "rb"));
    // Memory carries over between rounds, so the range is cleared first, together with one byte
    // behind it that is later checked for an overrun.
    target_memfill(start, 0, r.size + 1);
    target_sendfchunk(in.get(), start, start + r.size, r.offset);
    std::string fetched;
    for (std::uint32_t i = 0; i < r.size; ++i) {
      fetched.push_back(static_cast<char>(simulator_readbyte(start + i)));
      if (simulator_readbyte(start + i) != reference[i]) {
        ADD_FAILURE() << "memory differs at " << i;
        break;
      }
    }
    EXPECT_EQ(simulator_readbyte(start + r.size), 0);

    const std::string out = dir.file("fetched.bin");
    FileHandle sink(std::fopen(out.c_str(), "wb"));
    target_getfchunk(sink.get(), start, start + r.size);
    ASSERT_EQ(close_checked(sink), 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing hundreds of thousands of bytes.
    EXPECT_TRUE(dir.read("fetched.bin") == fetched);
  }
}

// Chunks that cross every boundary of every machine's map, sent and fetched
// on the block path, leave memory and the file as a transfer of single bytes
// through the simulator does: mirrors, unserved addresses and the 0xFF
// behind the end of the file included.
TEST_F(TargetTest, BlockPathEqualsTheBytePathAcrossEveryBoundary) {
  struct Span {
    std::uint32_t before;
    std::uint32_t after;
  };
  for (std::uint8_t id : {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32, MACHINE_PSX}) {
    for (std::uint32_t boundary : map_boundaries(id)) {
      // The short span stays close to the boundary. The long one reaches more than 0x10000 bytes
      // to either side, so a stretch that no buffer serves can need more than one pass through the
      // layer's 64 KiB block.
      for (Span span : {Span{3, 5}, Span{0x10001, 0x10003}}) {
        const std::uint32_t start = boundary - span.before;
        const std::uint32_t end = start + span.before + span.after;
        if (end <= start) continue;  // a chunk never wraps
        SCOPED_TRACE(testing::Message() << "machine " << int{id} << " start " << std::hex << start);
        // The send starts at file offset 1, so with the short span 5 of these 6 bytes arrive and
        // the last 3 of the 8 addresses get 0xFF.
        std::string content(span.before + span.after - 2, '\0');  // ends inside the chunk
        for (std::size_t i = 0; i < content.size(); ++i)
          content[i] = static_cast<char>(pattern(static_cast<std::uint32_t>(i) + start));
        const std::string path = dir.write("chunk.bin", content);

        machine_id = id;
        simulator_initmodel();
        {
          FileHandle in(std::fopen(path.c_str(), "rb"));
          target_sendfchunk(in.get(), start, end, 1);
        }
        // The snapshot has to be taken before the model is set up again below, which clears the
        // buffers.
        const auto sent = simulated_buffers(id);
        const std::string out = dir.file("fetched.bin");
        {
          FileHandle sink(std::fopen(out.c_str(), "wb"));
          target_getfchunk(sink.get(), start, end);
        }

        simulator_initmodel();  // the byte path, on cleared buffers
        {
          FileHandle in(std::fopen(path.c_str(), "rb"));
          std::fseek(in.get(), 1, SEEK_SET);
          // At the end of the file fgetc gives a negative marker; its low 8 bits are the 0xFF that
          // the block path stores.
          for (std::uint32_t a = start; a != end; ++a) simulator_writebyte(a, std::fgetc(in.get()));
        }
        // This must hold before the next comparison means anything: the file was fetched from the
        // block path's memory, while expected is read from the byte path's.
        ASSERT_TRUE(simulated_buffers(id) == sent);
        std::string expected;
        for (std::uint32_t a = start; a != end; ++a)
          expected.push_back(static_cast<char>(simulator_readbyte(a)));
        ASSERT_TRUE(dir.read("fetched.bin") == expected);
        simulator_deinit();
      }
    }
  }
}

TEST_F(TargetTest, FlatMemoryIsTheBufferEveryByteReaches) {
  for (std::uint8_t selection : {TARGET_SIMULATOR, TARGET_SIMULATOR_WRITES}) {
    SCOPED_TRACE(int{selection});
    target_simulator = selection;
    const std::span<std::uint8_t> flat = target_flatmemory();
    // An ASSERT, because the following lines index the span and an empty one must not get that
    // far.
    ASSERT_EQ(flat.size(), TARGET_FLATSIZE);
    // One byte goes in through the span and is read by the layer, the other goes the opposite way,
    // which proves that both reach the same storage at the two ends of the 64 KiB.
    flat[0xFFFF] = selection;
    target_writebyte(0x0000, 0x40 + selection);
    EXPECT_EQ(target_readbyte(0xFFFF), selection);
    EXPECT_EQ(flat[0x0000], 0x40 + selection);
  }
  for (std::uint8_t selection : {0, 3, 255}) {
    target_simulator = selection;
    EXPECT_TRUE(target_flatmemory().empty()) << int{selection};
  }
  // Machines whose first 64 KiB is not one buffer, or that have no model.
  for (std::uint8_t id : {MACHINE_GBA, MACHINE_DC, MACHINE_GP32, MACHINE_PSX, MACHINE_GBC}) {
    simulator_deinit();
    machine_id = id;
    target_simulator = TARGET_SIMULATOR;
    simulator_initmodel();
    EXPECT_TRUE(target_flatmemory().empty()) << int{id};
  }
  use_machine(MACHINE_C64);
  // The machine is still selected and has a model; it is the released buffer that makes the span
  // empty.
  simulator_deinit();  // released: nothing to hand out
  EXPECT_TRUE(target_flatmemory().empty());
}

TEST_F(TargetTest, ControlRequestsAreOnlyNoted) {
  fill_c64_pattern();
  target_resetcontrol();
  EXPECT_EQ(target_lastcontrol.request, TargetControl::none);
  EXPECT_EQ(target_lastcontrol.count, 0u);
  target_setpc(0xC000);
  EXPECT_EQ(target_lastcontrol.request, TargetControl::setpc);
  EXPECT_EQ(target_lastcontrol.address, 0xC000u);
  target_execute(0x0801);
  EXPECT_EQ(target_lastcontrol.request, TargetControl::execute);
  EXPECT_EQ(target_lastcontrol.address, 0x0801u);
  target_waitprompt();
  EXPECT_EQ(target_lastcontrol.request, TargetControl::waitprompt);
  target_freeze();
  EXPECT_EQ(target_lastcontrol.request, TargetControl::freeze);
  target_unfreeze();
  EXPECT_EQ(target_lastcontrol.request, TargetControl::unfreeze);
  // The address 0x0801 noted by target_execute must not linger once a request without an address
  // follows.
  EXPECT_EQ(target_lastcontrol.address, 0u);
  EXPECT_EQ(target_lastcontrol.count, 5u);
  target_resetcontrol();
  EXPECT_EQ(target_lastcontrol.count, 0u);
  // Samples memory in steps of 0x111, so that pages and offsets within them both vary, to show
  // that the requests changed nothing.
  for (std::uint32_t a = 0; a < 0x10000; a += 0x111) EXPECT_EQ(target_readbyte(a), pattern(a));
}

}  // namespace
