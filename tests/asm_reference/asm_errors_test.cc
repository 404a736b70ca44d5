// The error corpus of asm/testdata/errors: one small source per error of the
// dialect, each with the location of its first error in expected.txt. The
// reference confirms every location it shares with redod-asm; redod-asm must
// stop at each with status 1 and write no output.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "assemblers.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(REDOD_SOURCE_DIR) / "asm/testdata/errors";

struct ErrorCase {
  std::string name;      // the source is NAME.s
  bool shared = false;   // "error": the reference stops there too; "fault": only redod-asm does
  std::string location;  // FILE:LINE of the first error
};

std::vector<ErrorCase> corpus() {
  std::vector<ErrorCase> cases;
  std::istringstream table(read_file(kCorpus / "expected.txt"));
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    ErrorCase c;
    std::string kind;
    row >> c.name >> kind >> c.location;
    EXPECT_TRUE(kind == "error" || kind == "fault") << line;
    c.shared = kind == "error";
    cases.push_back(c);
  }
  return cases;
}

// A scratch copy of the corpus, so included files are found beside each source.
class CorpusDir : public TempDir {
 public:
  CorpusDir() {
    for (const fs::directory_entry& e : fs::directory_iterator(kCorpus))
      fs::copy_file(e.path(), path() / e.path().filename());
  }
};

TEST(AsmErrors, EverySourceHasOneExpectation) {
  std::set<std::string> sources, listed;
  for (const fs::directory_entry& e : fs::directory_iterator(kCorpus))
    if (e.path().extension() == ".s") sources.insert(e.path().stem().string());
  for (const ErrorCase& c : corpus()) EXPECT_TRUE(listed.insert(c.name).second) << c.name;
  EXPECT_EQ(sources, listed);
}

TEST(AsmErrors, TheReferenceStopsAtTheSharedLocations) {
  if (reference_assembler().empty()) GTEST_SKIP() << "64tass is not on PATH";
  CorpusDir dir;
  for (const ErrorCase& c : corpus()) {
    if (!c.shared) continue;
    SCOPED_TRACE(c.name);
    const Assembly a = run_reference(dir, c.name + ".s", true);
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(first_error_location(a.err), c.location) << a.err;
  }
}

TEST(AsmErrors, RedodAsmStopsAtEveryExpectedLocation) {
  CorpusDir dir;
  for (const ErrorCase& c : corpus()) {
    SCOPED_TRACE(c.name);
    for (const bool raw : {true, false}) {
      const Assembly a = run_redod_asm(dir, c.name + ".s", raw);
      EXPECT_EQ(a.status, 1) << a.err;
      EXPECT_EQ(first_error_location(a.err), c.location) << a.err;
      EXPECT_FALSE(a.written);
    }
  }
}

}  // namespace
