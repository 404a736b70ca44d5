/*
 * Runs frontend_setpaths on program paths and compares the two global buffers it fills, ininame
 * and exepath. Each call overwrites what the one before left there, so the buffers are checked
 * straight after it.
 */
#include "program_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramPaths, DirectoryIsUpToTheLastSeparatorOfEitherKind) {
  struct Case {
    std::string program;
    std::string ininame;
    std::string exepath;
  };
  // The bare name "qvasm" gives "./qv.ini" only while no directory of PATH holds an executable of
  // that name.
  std::vector<Case> cases = {
      {"C:\\TOOLS\\REDOD.EXE", "C:\\TOOLS\\qv.ini", "C:\\TOOLS\\"},
      {"/usr/local/bin/redod", "/usr/local/bin/qv.ini", "/usr/local/bin/"},
      {"c:/dos\\redod.exe", "c:/dos\\qv.ini", "c:/dos\\"},
      {"c:\\dos/redod.exe", "c:\\dos/qv.ini", "c:\\dos/"},
      {"qvasm", "./qv.ini", ""},
      {"/redod", "/qv.ini", "/"},
      {"", "./qv.ini", ""},
      {"dir/", "dir/qv.ini", "dir/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(frontend_setpaths(c.program), 0);
    EXPECT_EQ(std::string(ininame), c.ininame);
    EXPECT_EQ(std::string(exepath), c.exepath);
  }
}

TEST(ProgramPaths, ADirectoryTooLongForQvIniIsRefusedNotCut) {
  std::string fits = std::string(248, 'd') + "/";  // 249 + "qv.ini" = 255
  ASSERT_EQ(frontend_setpaths(fits + "redod"), 0);
  EXPECT_EQ(std::string(ininame), fits + "qv.ini");
  // One character more: 250 + 6 = 256 exceeds the 255 that fit. The buffers still hold the
  // accepted path, so finding them empty shows that a refusal clears them.
  std::string too_long = std::string(249, 'd') + "/";
  EXPECT_EQ(frontend_setpaths(too_long + "redod"), -1);
  EXPECT_STREQ(ininame, "");
  EXPECT_STREQ(exepath, "");
  // A long program name in a short directory is fine: only the directory is kept.
  EXPECT_EQ(frontend_setpaths("/bin/" + std::string(400, 'r')), 0);
  EXPECT_STREQ(ininame, "/bin/qv.ini");
}

}  // namespace
