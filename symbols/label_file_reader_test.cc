/*
 * Runs labels_readfile over sample files and small files written on the spot, then compares the
 * return value, the skipped count and a text listing of the store. The table-driven test covers
 * the output of several tools and damaged input; the single tests cover long lines, a store that
 * already holds symbols, empty files and paths that cannot be opened.
 */
#include "label_file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/support/temp_dir.h"
#include "store_listing_test.h"

namespace {

const std::string kLabels = std::string(REDOD_SOURCE_DIR) + "/symbols/testdata/labels/";

// Each label as the store holds it: "0x0000080d 0 start| 0x2".
std::string label(const char* address, const std::string& name) {
  // The address is pasted in as given, so callers must write all eight digits in lower case.
  // Between the bar and the type stands the comment, which is empty for a label read from a file.
  return std::string("0x") + address + " 0 " + name + "| 0x2";
}

struct LabelFileCase {
  const char* file;
  int skipped;
  // Its size is also the expected return value, so a case cannot state a count that disagrees with
  // its list.
  std::vector<std::string> store;  // oldest first
};

// Names a failing case by its file instead of dumping the whole expected list.
void PrintTo(const LabelFileCase& c, std::ostream* os) { *os << c.file; }

class LabelFiles : public testing::TestWithParam<LabelFileCase> {};

TEST_P(LabelFiles, BecomeLabelsInFileOrder) {
  ScopedSymbolFile f;
  // The reader stores 0 or more through this pointer, so a remaining -1 would show that it never
  // wrote the count.
  int skipped = -1;
  int read = labels_readfile((kLabels + GetParam().file).c_str(), f.file, &skipped);
  EXPECT_EQ(read, static_cast<int>(GetParam().store.size()));
  EXPECT_EQ(skipped, GetParam().skipped);
  EXPECT_EQ(list_symbols(f.file), GetParam().store);
  // Labels become Symbols only; the zone list must stay as empty as it began.
  EXPECT_EQ(f.file->zones, nullptr);
}

// The lists follow the order of the lines, not of the addresses, and repeated labels stay separate
// records: "start" at 0x080d appears twice for cc65.lbl.
INSTANTIATE_TEST_SUITE_P(
    RealAndHostile, LabelFiles,
    testing::Values(
        // ld65 -Ln: six digits, upper case, the linker's own symbols, a
        // cheap local "@fill" and "start" twice.
        LabelFileCase{
            "cc65.lbl",
            0,
            {label("00000830", "__BSS_LOAD__"), label("00000830", "__BSS_RUN__"),
             label("00000000", "__BSS_SIZE__"), label("00000001", "__EXEHDR__"),
             label("00000001", "__LOADADDR__"), label("00000000", "__ZP_FILEOFFS__"),
             label("00000002", "__ZP_LAST__"), label("000000fe", "__ZP_SIZE__"),
             label("00000002", "__ZP_START__"), label("0000080d", "start"),
             label("00000822", "@fill"), label("0000081e", "clear"), label("0000081a", "done"),
             label("00000829", "msg"), label("0000080f", "loop"), label("0000080d", "start")}},
        // 64tass --vice-labels: no "C:", as few digits as needed, ':' in a
        // scoped name.
        LabelFileCase{"tass.lbl",
                      0,
                      {label("0000081a", "done"), label("00000829", "msg"),
                       label("0000081e", "clear"), label("00000822", "clear:fill"),
                       label("0000080f", "loop"), label("0000080d", "start")}},
        // ACME --vicelabels: "C:" and blank lines.
        LabelFileCase{
            "acme.lbl",
            0,
            {label("0000ffd2", "chrout"), label("0000081a", "done"), label("0000081e", "clear"),
             label("00000829", "msg"), label("0000080d", "start"), label("0000080b", "next")}},
        LabelFileCase{
            "junk.lbl",
            11,
            {label("00000810", "first"), label("0000ffd2", "chrout"), label("00000001", "one"),
             label("deadbeef", "wide"), label("00000820", "scope:inner")}},
        LabelFileCase{
            "cr.lbl",
            0,
            {label("00000801", "one"), label("00000802", "two"), label("00000803", "three")}},
        LabelFileCase{
            "crlf.lbl",
            0,
            {label("00000801", "one"), label("00000802", "two"), label("00000803", "three")}},
        // The NUL and the 8-bit byte spoil their lines; so does the raw line.
        LabelFileCase{"binary.lbl", 3, {label("00000801", "one"), label("00000804", "four")}}));

TEST(LabelFile, LongLinesAreReadWhole) {
  ScopedSymbolFile f;
  int skipped = -1;
  EXPECT_EQ(labels_readfile((kLabels + "long.lbl").c_str(), f.file, &skipped), 3);
  EXPECT_EQ(skipped, 1);  // the 10,000-character junk line
  // The labels before and after show that a very long name is neither cut nor allowed to disturb
  // the lines around it.
  EXPECT_EQ(list_symbols(f.file),
            (std::vector<std::string>{label("00001000", "before"),
                                      label("00001001", std::string(10000, 'n')),
                                      label("00001002", "after")}));
}

TEST(LabelFile, AppendsBehindWhatTheFileHolds) {
  TempDir dir;
  std::string path = dir.write("a.lbl", "al C:0801 .new\n");
  ScopedSymbolFile f;
  // The old symbol has the same address as the label to be read, so the test also shows that
  // reading neither replaces nor merges it: its comment and type remain, and the new record
  // follows it.
  symbols_addsym(f.file, 0x0801, 0, "old", "kept", SYM_REGISTER);
  // A null count pointer is allowed when the caller has no use for the number.
  EXPECT_EQ(labels_readfile(path.c_str(), f.file, nullptr), 1);
  EXPECT_EQ(list_symbols(f.file),
            (std::vector<std::string>{"0x00000801 0 old|kept 0x1", label("00000801", "new")}));
}

TEST(LabelFile, EmptyFilesAndFilesThatCannotBeOpened) {
  TempDir dir;
  ScopedSymbolFile f;
  int skipped = -1;
  EXPECT_EQ(labels_readfile(dir.write("empty.lbl", "").c_str(), f.file, &skipped), 0);
  EXPECT_EQ(skipped, 0);
  // Three lines: LF ends an empty one, CR LF ends another, and the last CR ends one holding a
  // space and a tab. None of them counts as skipped.
  EXPECT_EQ(labels_readfile(dir.write("blank.lbl", "\n\r\n \t\r").c_str(), f.file, &skipped), 0);
  EXPECT_EQ(skipped, 0);
  // A directory exists but must be refused just as a missing file is.
  for (const std::string& path : {dir.file("missing.lbl"), dir.path().string()}) {
    // Reset for each path, since the calls before left 0 here and the check below would otherwise
    // pass without a write.
    skipped = -1;
    EXPECT_EQ(labels_readfile(path.c_str(), f.file, &skipped), -1) << path;
    EXPECT_EQ(skipped, 0);
  }
  // None of the four calls may have added a symbol.
  EXPECT_EQ(f.file->symbols, nullptr);
}

}  // namespace
