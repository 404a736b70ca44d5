// Files that change under their reader: a mapped file that shrinks, and the
// same-file identities the writers compare.
#include "files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../tests/support/temp_dir.h"
#include "memory.h"

namespace {

namespace fs = std::filesystem;

// A file cut short while it is mapped reads as zeros past its new end, and
// the view says it shrank: the reader goes on and can report it.
TEST(MappedFile, AFileThatShrinksReadsAsZerosAndSaysSo) {
  TempDir dir;
  const std::string text(256 << 10, 'x');
  dir.write("big.ini", text);
  FileHandle file(platform_fopen_read(dir.file("big.ini").c_str(), "rb"));
  ASSERT_TRUE(file);
  const char* view = platform_map_file(file.get(), text.size());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(platform_map_shrank(view));
  fs::resize_file(dir.file("big.ini"), 4096);
  std::size_t letters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) letters += view[i] == 'x';
  EXPECT_EQ(letters, 4096u);
  EXPECT_TRUE(platform_map_shrank(view));
  platform_unmap_file(view, text.size());
}

TEST(FileIdentity, NamesOfOneFileAreOneFile) {
  TempDir dir;
  dir.write("a", "1");
  fs::create_symlink("a", dir.path() / "link");
  fs::create_hard_link(dir.path() / "a", dir.path() / "hard");
  const auto id = [&](const std::string& name) {
    FileIdentity identity;
    EXPECT_EQ(platform_fileidentity(dir.file(name).c_str(), &identity), 0) << name;
    return identity;
  };
  EXPECT_TRUE(platform_samefile(id("a"), id("link")));
  EXPECT_TRUE(platform_samefile(id("a"), id("hard")));
  EXPECT_TRUE(platform_samefile(id("new"), id("new")));
  EXPECT_FALSE(platform_samefile(id("new"), id("other")));
  EXPECT_FALSE(platform_samefile(id("a"), id("new")));
  fs::create_symlink("dangling", dir.path() / "tonew");
  EXPECT_TRUE(platform_samefile(id("tonew"), id("dangling")));
}

}  // namespace
