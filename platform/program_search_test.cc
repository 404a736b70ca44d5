#include "program_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "../tests/support/temp_dir.h"

namespace {

// bin/ holds the executable, notexec/ a file of that name without the
// execute bit, isdir/ a directory of that name.
class ProgramSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"bin", "notexec", "isdir/prog"}) {
      std::filesystem::create_directories(dir.path() / sub);
    }
    chmod(dir.write("bin/prog", "#!/bin/sh\n").c_str(), 0755);
    chmod(dir.write("notexec/prog", "#!/bin/sh\n").c_str(), 0644);
  }
  std::string at(const char* sub) const { return dir.file(sub); }
  TempDir dir;
};

TEST_F(ProgramSearch, FirstDirectoryWithAnExecutableFileWins) {
  const std::string bin = at("bin");
  EXPECT_EQ(platform_findprogram("prog", bin), bin + "/");
  EXPECT_EQ(platform_findprogram("prog", bin + "/"), bin + "/");
  EXPECT_EQ(platform_findprogram("prog", at("notexec") + ":" + at("isdir") + ":" + bin), bin + "/");
  EXPECT_EQ(platform_findprogram("prog", at("notexec") + ":" + at("isdir")), "");
  EXPECT_EQ(platform_findprogram("other", bin), "");
  EXPECT_EQ(platform_findprogram("", bin), "");
  EXPECT_EQ(platform_findprogram("prog", ""), "");
}

TEST_F(ProgramSearch, TheWorkingDirectoryGivesNoPrefix) {
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(at("bin"));
  // An empty entry, wherever it stands, is the working directory.
  EXPECT_EQ(platform_findprogram("prog", ":" + at("bin")), "");
  EXPECT_EQ(platform_findprogram("prog", at("notexec") + "::" + at("bin")), "");
  EXPECT_EQ(platform_findprogram("prog", at("notexec") + ":"), "");
  // A relative entry stays relative.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(platform_findprogram("prog", "notexec:bin"), "bin/");
  std::filesystem::current_path(before);
}

}  // namespace
