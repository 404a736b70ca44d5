// Whole sources assembled to the bytes the reference built for them
// (testdata/golden/build.sh): raw and behind the load address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../tests/support/temp_dir.h"
#include "asm_assemble.h"
#include "asm_diag.h"
#include "asm_output.h"

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(REDOD_SOURCE_DIR) / "asm/testdata/golden";

TEST(AsmGolden, EverySourceGivesTheReferenceBytes) {
  for (const char* name : {"raster", "macros", "text", "scopes"}) {
    SCOPED_TRACE(name);
    AsmState state;
    const int result = asm_assemblefile(state, (kGolden / (std::string(name) + ".s")).string());
    // Gathered before the assertion, so that a source that fails to assemble shows its own
    // messages in the test output.
    std::string diags;
    for (const AsmDiag& diag : state.diags) diags += asm_formatdiag(state, diag);
    ASSERT_EQ(result, 0) << diags;
    std::string raw;
    unsigned load = 0;
    ASSERT_TRUE(asm_rawbytes(state, &raw, &load));
    EXPECT_EQ(raw, read_file(kGolden / (std::string(name) + ".bin")));
    // The .prg form is the raw bytes behind a two-byte load address, low byte first: a load
    // address of $c000 gives 00 c0.
    std::string prg;
    prg.push_back(static_cast<char>(load & 0xFF));
    prg.push_back(static_cast<char>(load >> 8));
    EXPECT_EQ(prg + raw, read_file(kGolden / (std::string(name) + ".prg")));
  }
}

// The order counts as well: the source itself comes first, then the two files it draws in.
TEST(AsmGolden, ListsTheIncludedFilesAsDependencies) {
  AsmState state;
  const std::string source = (kGolden / "text.s").string();
  ASSERT_EQ(asm_assemblefile(state, source), 0);
  ASSERT_EQ(state.dependencies.size(), 3u);
  EXPECT_EQ(state.dependencies[0], source);
  EXPECT_EQ(state.dependencies[1], (kGolden / "text_part.s").string());
  EXPECT_EQ(state.dependencies[2], (kGolden / "text.dat").string());
}

}  // namespace

namespace {

TEST(AsmListing, RowsFollowTheAssemblyWithBlockLinesOnceAndCallsBeforeTheirExpansions) {
  AsmState state;
  state.options.listing = true;
  ASSERT_EQ(
      asm_assembletext(state, "t.s",
                       " *=$c000\nm .macro\n lda #\\1\n .endm\n #m 1\n .rept 2\n nop\n .next\n"
                       " .if 0\n .byte 1\n .elsif 1\n .byte 2\n .else\n .byte 3\n .endif\n"),
      0);
  EXPECT_EQ(asm_listingtext(state),
            "                   *=$c000\n"
            "                  m .macro\n"
            "                   lda #\\1\n"
            "                   .endm\n"
            "                   #m 1\n"
            "c000  a9 01        lda #1\n"
            "                   .rept 2\n"
            "c002  ea           nop\n"
            "c003  ea           nop\n"
            "                   .next\n"
            "                   .if 0\n"
            "                   .elsif 1\n"
            "c004  02           .byte 2\n"
            "                   .else\n"
            "                   .endif\n");
}

}  // namespace
