#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "redod/platform/clock.h"
#include "redod/platform/console.h"
#include "redod/platform/files.h"
#include "redod/platform/memory.h"
#include "redod/platform/numbers.h"
#include "redod/platform/textcopy.h"
#include "tests/support/fatal_trap.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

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
  EXPECT_FALSE(text_append(field, "de"));
  EXPECT_STREQ(field, "abcd");
  EXPECT_FALSE(text_copy(field, 0, "x"));
  char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_FALSE(text_append(unterminated, "d"));
  EXPECT_EQ(text_view(unterminated), "ab");
}

TEST(Numbers, ReadLikeThirtyTwoBitStrtoul) {
  struct Case {
    const char* text;
    std::uint32_t u;
    std::int32_t s;
    std::ptrdiff_t consumed;
  };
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
    EXPECT_EQ(end - c.text, c.consumed);
    EXPECT_EQ(strtol32(c.text), c.s);
  }
}

TEST(Files, OnlyRegularFilesOpenForReading) {
  TempDir dir;
  std::string path = dir.write("data.bin", std::string(1234, 'x'));
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  ASSERT_TRUE(file);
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
    return platform_fopen_read(dir.file("fifo").c_str(), "rb") == nullptr ? "-" : "opened";
  });
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.value, "-");
}

std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(Files, WritingEmptiesRegularFilesAndRefusesEverythingElse) {
  TempDir dir;
  std::string path = dir.write("data.bin", "longer old content");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  FileHandle file(platform_fopen_write(path.c_str(), "wb"));
  ASSERT_TRUE(file);
  std::fputs("new", file.get());
  EXPECT_EQ(close_checked(file), 0);
  EXPECT_EQ(dir.read("data.bin"), "new");
  EXPECT_EQ(mode_of(path), 0640u);

  std::filesystem::create_symlink("made.bin", dir.path() / "link.bin");
  file.reset(platform_fopen_write(dir.file("link.bin").c_str(), "wb"));
  ASSERT_TRUE(file);
  file.reset();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "made.bin"));

  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0666), 0);
  // A FIFO without a reader would keep a blocking open waiting for ever.
  ChildResult r = run_in_child([&] {
    std::string refused;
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
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  {
    FileReplacement abandoned;
    std::FILE* file = platform_replace_open(abandoned, path.c_str());
    ASSERT_NE(file, nullptr);
    std::fputs("half", file);
    EXPECT_EQ(names_in(dir).size(), 2u);  // the new file waits beside the old one
  }
  EXPECT_EQ(dir.read("text.s"), "old\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"text.s"});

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
  std::filesystem::create_symlink("loop2", dir.path() / "loop1");
  std::filesystem::create_symlink("loop1", dir.path() / "loop2");
  for (std::string refused : {dir.file("fifo"), dir.path().string(), std::string("/dev/null"),
                              dir.file("loop1"), dir.file("no/such/folder")}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(platform_replace_open(replacement, refused.c_str()), nullptr);
  }
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"fifo", "loop1", "loop2", "text.s"}));
}

TEST(Console, WritesToTheChosenStream) {
  std::FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  console_setstream(capture);
  EXPECT_EQ(console_printf("%s %04lx\n\r", "demo.bin", 0x1000ul), 15);
  console_setstream(nullptr);
  std::rewind(capture);
  char text[32] = {};
  std::size_t got = std::fread(text, 1, sizeof text - 1, capture);
  std::fclose(capture);
  EXPECT_EQ(std::string(text, got), "demo.bin 1000\n\r");
}

PlatformTime fixed_clock() { return PlatformTime{1000, 999}; }

TEST(Clock, CanBeReplaced) {
  PlatformTime now = platform_timeofday();
  EXPECT_LT(now.milliseconds, 1000u);
  platform_set_clock(fixed_clock);
  EXPECT_EQ(platform_timeofday().seconds, 1000u);
  EXPECT_EQ(platform_timeofday().milliseconds, 999u);
  EXPECT_EQ(platform_set_clock(nullptr), fixed_clock);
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

  platform_catch_allocation_failures();
  testing::internal::CaptureStdout();
  status = trap.status_of([] {
    std::string huge;
    huge.reserve(SIZE_MAX / 4);
  });
  std::set_new_handler(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: couldn't allocate memory.\n");
  EXPECT_EQ(status, -1);
}
#endif
}  // namespace
