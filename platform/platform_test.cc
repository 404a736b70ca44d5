/*
 * Tests the platform layer's text fields, number conversion, files, output streams, clock and
 * memory. File tests each work in a TempDir of their own and judge the outcome by reading the
 * folder back, with armed faults making chosen I/O calls fail. Plain opens of a FIFO run in a
 * child process, so that a hang shows as a timeout, and calls that end the program run under a
 * FatalTrap, which yields the exit status. Streams, clock, faults and the allocation handler
 * outlast a call, so the tests put them back when done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../tests/support/fatal_trap.h"
#include "../tests/support/run_process.h"
#include "../tests/support/temp_dir.h"
#include "clock.h"
#include "console.h"
#include "faults.h"
#include "files.h"
#include "memory.h"
#include "numbers.h"
#include "textcopy.h"
#include "warnings.h"

namespace {

// Five bytes hold four characters and the terminator. The result tells whether the whole text
// fitted; a text that is cut still leaves a terminated field.
TEST(TextCopy, CutsAtTheFieldAndAlwaysTerminates) {
  char field[5];
  EXPECT_TRUE(text_copy(field, "abcd"));
  EXPECT_STREQ(field, "abcd");
  EXPECT_FALSE(text_copy(field, "abcdef"));
  EXPECT_STREQ(field, "abcd");
  EXPECT_TRUE(text_copy(field, ""));
  EXPECT_STREQ(field, "");
  EXPECT_TRUE(text_copy(field, "ab"));
  EXPECT_TRUE(text_append(field, "c"));
  // "abc" leaves room for one more character, so "d" goes in, "e" is dropped and the result is
  // false.
  EXPECT_FALSE(text_append(field, "de"));
  EXPECT_STREQ(field, "abcd");
  // A field of size 0 has no room even for the terminator, so the copy must report failure.
  EXPECT_FALSE(text_copy(field, 0, "x"));
  char unterminated[3] = {'a', 'b', 'c'};
  // With no terminator inside the array there is no end to append at, so this must fail rather
  // than search beyond the third byte.
  EXPECT_FALSE(text_append(unterminated, "d"));
  EXPECT_EQ(text_view(unterminated), "ab");
}

// Every field size and terminator position, next to bytes whose arithmetic
// borrows or carries (0x01, 0x80, 0xFF): the length a byte-by-byte scan gives.
TEST(TextCopy, LengthStopsAtTheFirstTerminatorInsideTheField) {
  const char neighbours[] = {'\x01', '\x80', '\xff', 'a'};
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t zero = 0; zero <= size; ++zero) {  // zero == size: none inside
      for (char other : neighbours) {
        // A block of exactly the field's size: AddressSanitizer sees a read
        // beyond it.
        std::vector<char> field(size, other);
        if (zero < size) field[zero] = '\0';
        // A scan that looks at several bytes at once could pick the wrong one of two neighbouring
        // terminators; the first has to win.
        if (zero + 1 < size) field[zero + 1] = '\0';  // a second terminator behind the first
        ASSERT_EQ(text_length(field.data(), size), std::min(zero, size))
            << "size " << size << " zero at " << zero;
      }
    }
  }
}

// The unsigned and signed readers get the same texts, because they differ only at the edges of
// their ranges.
TEST(Numbers, ReadLikeThirtyTwoBitStrtoul) {
  struct Case {
    const char* text;
    std::uint32_t u;
    std::int32_t s;
    std::ptrdiff_t consumed;
  };
  // 4294967296 is 2^32, one beyond the unsigned range, so both readers saturate. 2147483648 still
  // fits unsigned but is one above INT32_MAX. With a minus sign, 2^32 gives 0xFFFFFFFF, where
  // plain wrapping would give 0.
  const Case cases[] = {
      {"0x1000", 4096, 4096, 6},
      {"0X1f", 31, 31, 4},
      {"010", 8, 8, 3},
      {"12k", 12, 12, 2},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {"  42", 42, 42, 4},
      {"-1", 0xFFFFFFFFu, -1, 2},
      {"-0x10", 0xFFFFFFF0u, -16, 5},
      {"4294967296", 0xFFFFFFFFu, INT32_MAX, 10},
      {"-4294967296", 0xFFFFFFFFu, INT32_MIN, 11},
      {"2147483648", 0x80000000u, INT32_MAX, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(strtoul32(c.text, &end), c.u);
    // The count runs from the start of the text and includes white space, sign and prefix: "  42"
    // gives 4, and "abc", with no digits, gives 0.
    EXPECT_EQ(end - c.text, c.consumed);
    EXPECT_EQ(strtol32(c.text), c.s);
  }
}

TEST(Numbers, HexPadsToTheDigitsAskedAndNeverCuts) {
  struct Case {
    std::uint32_t value;
    int digits;
    HexCase letters;
    const char* text;
  };
  // The digit count is a minimum: 0x12345 keeps its five digits though four are asked, and 0 with
  // no digits asked still prints "0".
  for (const Case& c :
       {Case{0xAB, 4, HexCase::upper, "00AB"}, Case{0xAB, 4, HexCase::lower, "00ab"},
        Case{0x12345, 4, HexCase::upper, "12345"}, Case{0, 0, HexCase::upper, "0"},
        Case{0xFFFFFFFF, 2, HexCase::lower, "ffffffff"}}) {
    EXPECT_EQ(platform_hex(c.value, c.digits, c.letters), c.text);
  }
}

TEST(Files, OnlyRegularFilesOpenForReading) {
  TempDir dir;
  std::string path = dir.write("data.bin", std::string(1234, 'x'));
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  ASSERT_TRUE(file);
  // Reading one byte moves the position to 1, so the next two checks show that the length is that
  // of the whole file and that measuring it puts the position back.
  std::fgetc(file.get());
  EXPECT_EQ(platform_filelength(file.get()), 1234);
  EXPECT_EQ(std::ftell(file.get()), 1);
  EXPECT_EQ(close_checked(file), 0);
  EXPECT_EQ(platform_fopen_read(dir.path().c_str(), "rb"), nullptr);
  EXPECT_EQ(platform_fopen_read(dir.file("missing").c_str(), "rb"), nullptr);
  EXPECT_EQ(platform_fopen_read("/dev/null", "rb"), nullptr);
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0666), 0);
  // A FIFO without a writer would keep a blocking open waiting for ever.
  ChildResult r = run_in_child([&] {
    // The child hands its result back as text: "-" for a refused open, "opened" for one that went
    // through.
    return platform_fopen_read(dir.file("fifo").c_str(), "rb") == nullptr ? "-" : "opened";
  });
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.value, "-");
}

std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting lets the tests compare with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// Permission bits of the file, following symbolic links; 0 when it can't be examined, which
// matches none of the modes the tests expect.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(Files, WritingEmptiesRegularFilesAndRefusesEverythingElse) {
  TempDir dir;
  std::string path = dir.write("data.bin", "longer old content");
  // A mode that differs from the usual default, so that the check after writing proves the file
  // kept its own permissions.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  FileHandle file(platform_fopen_write(path.c_str(), "wb"));
  ASSERT_TRUE(file);
  std::fputs("new", file.get());
  EXPECT_EQ(close_checked(file), 0);
  EXPECT_EQ(dir.read("data.bin"), "new");
  EXPECT_EQ(mode_of(path), 0640u);

  // The link points to a file that doesn't exist yet. Its relative target is resolved from the
  // link's folder, so opening the link for writing has to create made.bin there.
  std::filesystem::create_symlink("made.bin", dir.path() / "link.bin");
  file.reset(platform_fopen_write(dir.file("link.bin").c_str(), "wb"));
  ASSERT_TRUE(file);
  file.reset();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "made.bin"));

  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0666), 0);
  // A FIFO without a reader would keep a blocking open waiting for ever.
  ChildResult r = run_in_child([&] {
    std::string refused;
    // Each refused name adds one dash, so four refusals read "----" and an "opened" shows by its
    // place which name got through.
    for (std::string name : {dir.file("fifo"), dir.path().string(), std::string("/dev/null"),
                             dir.file("no/such/folder")})
      refused += platform_fopen_write(name.c_str(), "wb") == nullptr ? "-" : "opened";
    return refused;
  });
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.value, "----");
}

TEST(Files, AReplacementTakesThePlaceOfTheFileOnlyWhenCommitted) {
  TempDir dir;
  std::string path = dir.write("text.s", "old\n");
  // 0604 is a mode that a newly made file would hardly get by itself, so finding it after the
  // commit shows that it was carried over from the old file.
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  {
    // This replacement is never committed. Its scope ends before the folder is read again, and by
    // then the half-written file must be gone and the old text untouched.
    FileReplacement abandoned;
    std::FILE* file = platform_replace_open(abandoned, path.c_str());
    ASSERT_NE(file, nullptr);
    std::fputs("half", file);
    EXPECT_EQ(names_in(dir).size(), 2u);  // the new file waits beside the old one
  }
  EXPECT_EQ(dir.read("text.s"), "old\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"text.s"});

  // The same object serves for the commit, for a second commit that must fail, and for the refused
  // opens below.
  FileReplacement replacement;
  std::FILE* file = platform_replace_open(replacement, path.c_str());
  ASSERT_NE(file, nullptr);
  std::fputs("new\n", file);
  EXPECT_EQ(platform_replace_commit(replacement), 0);
  EXPECT_EQ(dir.read("text.s"), "new\n");
  EXPECT_EQ(mode_of(path), 0604u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"text.s"});
  EXPECT_EQ(platform_replace_commit(replacement), -1);  // nothing left to commit

  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0666), 0);
  // Two links that point at each other never lead to a file, so the open must give up on them.
  std::filesystem::create_symlink("loop2", dir.path() / "loop1");
  std::filesystem::create_symlink("loop1", dir.path() / "loop2");
  for (std::string refused : {dir.file("fifo"), dir.path().string(), std::string("/dev/null"),
                              dir.file("loop1"), dir.file("no/such/folder")}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(platform_replace_open(replacement, refused.c_str()), nullptr);
  }
  // The refused opens must not leave a new file behind; only the entries made by the test itself
  // remain.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"fifo", "loop1", "loop2", "text.s"}));
}

// Each step of a replacement failing alone: the commit reports it with the
// injected errno, and the old file stays with nothing beside it.
TEST(Files, AReplacementThatFailsAtAnyStepLeavesTheOldFile) {
  // The write fault strikes in platform_fwrite below; the other three strike later, while the
  // replacement is being committed.
  constexpr PlatformIo kSteps[] = {PlatformIo::write, PlatformIo::flush, PlatformIo::close,
                                   PlatformIo::rename};
  for (PlatformIo step : kSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    const std::string path = dir.write("kept.bin", "old");
    // The 1 selects the first call of this kind.
    platform_fault_arm(step, 1, ENOSPC);
    FileReplacement replacement;
    std::FILE* file = platform_replace_open(replacement, path.c_str());
    ASSERT_NE(file, nullptr);
    // The result is passed over on purpose: when this write fails, the commit still has to find
    // out and refuse to replace the file.
    platform_fwrite("new", 1, 3, file);
    // Clearing errno here proves that the commit itself sets ENOSPC, even when the failure
    // happened in the earlier write.
    errno = 0;
    EXPECT_EQ(platform_replace_commit(replacement), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(platform_fault_fired());
    // Disarmed before the folder is read back, so that the fault can't reach into the checks or
    // the next round.
    platform_fault_disarm();
    EXPECT_EQ(dir.read("kept.bin"), "old");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"kept.bin"});
  }
}

TEST(Files, FaultsCountEachKindAndFailOnlyTheChosenCall) {
  TempDir dir;
  const std::string path = dir.write("in.bin", "abcdef");
  // The second read is to fail; opens and closes are counted as well but go through.
  platform_fault_arm(PlatformIo::read, 2, EIO);
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  ASSERT_NE(file, nullptr);
  char bytes[3] = {};
  EXPECT_EQ(platform_fread(bytes, 1, 2, file.get()), 2u);
  EXPECT_FALSE(platform_ferror(file.get()));
  EXPECT_EQ(platform_fread(bytes, 1, 2, file.get()), 0u);  // the second read fails
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(platform_ferror(file.get()));
  // The failed read took nothing from the file: after "ab" the next byte is still "c".
  EXPECT_EQ(platform_fgetc(file.get()), 'c');  // and the third reads on
  // Two platform_fread calls and one platform_fgetc make three reads; the failed one counts too.
  EXPECT_EQ(platform_fault_count(PlatformIo::read), 3);
  EXPECT_EQ(platform_fault_count(PlatformIo::open), 1);
  EXPECT_EQ(close_checked(file), 0);
  EXPECT_EQ(platform_fault_count(PlatformIo::close), 1);
  platform_fault_disarm();
  // Disarming also sets the counts back to zero.
  EXPECT_EQ(platform_fault_count(PlatformIo::read), 0);
  EXPECT_FALSE(platform_fault_fired());
}

TEST(Files, AReplacementIsCheckedWithoutTouchingAnything) {
  TempDir dir;
  const std::string path = dir.write("kept.s", "old");
  std::filesystem::create_directory(dir.path() / "sub");
  // The link's target is missing but its folder exists, so a replacement through the link is
  // possible and the check must accept it.
  std::filesystem::create_symlink("sub/target.s", dir.path() / "link.s");
  // Starting from a text the check wouldn't produce shows that it really writes to `folder`.
  std::string folder = "unset";
  EXPECT_EQ(platform_replace_check(path.c_str(), &folder), 0);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(platform_replace_check(dir.file("new.s").c_str(), &folder), 0);
  EXPECT_EQ(platform_replace_check(dir.file("link.s").c_str(), &folder), 0);
  errno = 0;
  EXPECT_EQ(platform_replace_check(dir.file("none/x.s").c_str(), &folder), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(platform_replace_check(dir.path().c_str(), &folder), -1);
  EXPECT_EQ(errno, EISDIR);
  // Neither new.s nor any temporary file may appear: the check only looks.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"kept.s", "link.s", "sub"}));
}

// The text that `print` writes while `set` directs its stream to a file,
// and the count it returns.
std::string printed_to(void (*set)(std::FILE*), const std::function<int()>& print, int* count) {
  // The temporary file vanishes when it is closed, so nothing needs removing afterwards.
  std::FILE* capture = std::tmpfile();
  // This text matches no expected output, so the calling test fails visibly.
  if (capture == nullptr) return "no file";
  set(capture);
  *count = print();
  set(nullptr);
  // Going back to the start also writes out what is buffered and allows the stream to change from
  // writing to reading.
  std::rewind(capture);
  // Holds up to 63 captured bytes; a longer text would come back cut.
  char text[64] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, capture);
  // The stream setting has to be reset before this, or later output would go to a closed file.
  std::fclose(capture);
  return std::string(text, got);
}

TEST(Console, WritesToTheChosenStream) {
  int count = 0;
  EXPECT_EQ(printed_to(
                console_setstream,
                [] { return console_printf("%s %04lx\n\r", "demo.bin", 0x1000ul); }, &count),
            "demo.bin 1000\n\r");
  // "demo.bin 1000" has 13 characters, and the line feed and carriage return make 15.
  EXPECT_EQ(count, 15);
}

TEST(Warnings, GoToTheChosenStreamAsFormatted) {
  int count = 0;
  EXPECT_EQ(
      printed_to(
          platform_setwarningstream,
          [] { return platform_warning("warning: rom entry n%d names no file\n", 3); }, &count),
      "warning: rom entry n3 names no file\n");
  // The count is that of the formatted text: 35 characters and the line feed.
  EXPECT_EQ(count, 36);
}

// 999 is the largest millisecond part, so a clock that rounded or carried would show.
PlatformTime fixed_clock() { return PlatformTime{1000, 999}; }

TEST(Clock, CanBeReplaced) {
  PlatformTime now = platform_timeofday();
  EXPECT_LT(now.milliseconds, 1000u);
  platform_set_clock(fixed_clock);
  EXPECT_EQ(platform_timeofday().seconds, 1000u);
  EXPECT_EQ(platform_timeofday().milliseconds, 999u);
  // Setting a clock returns the one it replaces; passing nullptr takes the fixed clock out again
  // for later tests.
  EXPECT_EQ(platform_set_clock(nullptr), fixed_clock);
}

// Large blocks start on a 2 MiB boundary, come zero-filled, serve every byte
// of their size and go back whole; one that cannot be had ends the program
// with the allocation error.
TEST(Memory, LargeBlocksAreAlignedAndZeroFilled) {
  // Sizes 0 and 1 round up to one 2 MiB page, 2 MiB fits exactly, and 13 MiB + 5 bytes rounds up
  // to 14 MiB.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{2} << 20, (std::size_t{13} << 20) + 5}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<unsigned char*>(platform_alloc_large(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t{2} << 20), 0u);
    if (size > 0) {
      // The last byte is checked apart, because the loop below moves in steps of 4096 and stops
      // short of it.
      EXPECT_EQ(block[size - 1], 0);
      block[size - 1] = 1;
    }
    // One byte in each 4 KiB is enough to touch every page of that size.
    for (std::size_t i = 0; i + 1 < size; i += 4096) {
      ASSERT_EQ(block[i], 0) << i;
      block[i] = 1;
    }
    platform_free_large(block, size);
  }
  platform_free_large(nullptr, 0);

  FatalTrap trap;
  // SIZE_MAX is turned away while the length is rounded up, before any mapping; SIZE_MAX / 2
  // passes that test and fails in mmap.
  for (std::size_t size : {SIZE_MAX, SIZE_MAX / 2}) {
    testing::internal::CaptureStdout();
    std::optional<int> status = trap.status_of([size] { platform_alloc_large(size); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: couldn't allocate memory.\n");
    // The status as given to platform_exit, not the 255 that a parent process would see.
    EXPECT_EQ(status, -1);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// (AddressSanitizer reports an impossible allocation itself instead of
// letting it fail.)
TEST(Memory, AnAllocationThatFailsEndsTheProgramWithTheMessage) {
  FatalTrap trap;
  testing::internal::CaptureStdout();
  std::optional<int> status = trap.status_of([] { platform_calloc(SIZE_MAX / 2); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: couldn't allocate memory.\n");
  EXPECT_EQ(status, -1);

  // Needed for the string below: its memory comes from operator new, which would otherwise throw
  // std::bad_alloc.
  platform_catch_allocation_failures();
  testing::internal::CaptureStdout();
  status = trap.status_of([] {
    std::string huge;
    huge.reserve(SIZE_MAX / 4);
  });
  // The handler belongs to the whole process; removing it gives later tests the usual exception
  // again.
  std::set_new_handler(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: couldn't allocate memory.\n");
  EXPECT_EQ(status, -1);
}

// A program that names itself has the failure said on standard error, with
// its name, and ends with status 1.
TEST(Memory, AnAllocationThatFailsInANamedProgramIsAnErrorOfThatProgram) {
  FatalTrap trap;
  platform_catch_allocation_failures("redod-asm");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::optional<int> status = trap.status_of([] { platform_calloc(SIZE_MAX / 2); });
  const std::optional<int> reserved = trap.status_of([] {
    std::string huge;
    huge.reserve(SIZE_MAX / 4);
  });
  // Called without a name to clear the stored one. This installs the handler again, so the handler
  // has to be removed after it, not before.
  platform_catch_allocation_failures();
  std::set_new_handler(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // One line from platform_calloc and one from operator new: both routes end in the same report.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "redod-asm: error: couldn't allocate memory\n"
            "redod-asm: error: couldn't allocate memory\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(reserved, 1);
}
#endif
}  // namespace
