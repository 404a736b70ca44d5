// The dialect's rules, each as a source and the bytes the reference gives
// for it (64tass -T -C -i -b, printed by testdata/reference_cases.py), or the line
// of its first error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "asm_assemble.h"
#include "asm_diag.h"
#include "asm_output.h"

namespace {

// One row is a whole program, and its expected values follow from the layout. In zero_page_five,
// five loads of three bytes from $F0 would put l at $FF, still in the zero page, so they shrink to
// two bytes and l lands at $FA. In absolute_stays, six such loads put l at $102 and stay absolute,
// although two-byte loads would have ended at $FC.
struct Case {
  const char* name;
  // A doubled backslash in a row is a single one in the assembled text, so a macro body sees an
  // ordinary parameter reference. Line numbers count from 1 at the first character of this string.
  const char* source;
  // Selects the character conversion for the run: the letter a gives $61 without it (row
  // text_directives) and $41 with it (row petscii).
  bool petscii;
  // Spans the lowest to the highest address written, with gaps as zero: .byte 1, *=*+2 and .byte 2
  // give 01000002. Space reserved before the first written byte does not appear: in
  // fill_count_wraps the count is 3+$FFFF, which is 2 in 16 bits, yet the bytes start with 01.
  const char* bytes;  // raw bytes in hex; nullptr: an error is expected
  int errorLine;      // the line of the first error
};

// clang-format off
const Case kReferenceCases[] = {
    {"modes", " *=$1000\n lda #1\n sta $d020\n ldx $12,y\nl jmp l\n bne l\n lda (2),y\n lda (2,x)\n jmp ($1234)\n asl\n asl a\n rol $1234,x\n", false, "a9018d20d0b6124c0710d0fbb102a1026c34120a0a3e3412", 0},
    {"white_space_in_operands", " *=$1000\n lda $0012\n lda $12 ,x\n lda # 1\n lda ($12) ,y\n lda ($12), y\n", false, "a512b512a901b112b112", 0},
    {"absolute_only_modes", " *=$1000\n lda $12,y\n jmp $12\n jmp ($12)\n", false, "b912004c12006c1200", 0},
    {"forced_16_bit", " *=$1000\n lda !$12\n lda !$12,y\n ldx !$12,y\n lda !<$1234\n jmp !$12\n", false, "ad1200b91200be1200ad34004c1200", 0},
    {"zero_page_shrinks", " *=$f0\n lda l\n lda l\nl nop\n", false, "a5f4a5f4ea", 0},
    {"zero_page_five", " *=$f0\n lda l\n lda l\n lda l\n lda l\n lda l\nl nop\n", false, "a5faa5faa5faa5faa5faea", 0},
    {"absolute_stays", " *=$f0\n lda l\n lda l\n lda l\n lda l\n lda l\n lda l\nl nop\n", false, "ad0201ad0201ad0201ad0201ad0201ad0201ea", 0},
    {"left_to_right", " *=$1000\n .byte 1+2*3, <$12ff+1, >$12ff+1, >$1234*2\n .word $ffff+2, 2-3, $8000*2, (0-1)/2, \"a\"-\"b\"\n", false, "090013240100ffff0000ff7fffff", 0},
    {"or_eor_and_pc", " *=$1000\n .byte $f0&$3c.1, 5-10+20, 1.2&0, 6:3\n .word **2, 2**\n", false, "310f000508200820", 0},
    {"parentheses", " *=$1000\n lda #(1+2)*3\n .byte (1+2)*3\nv = (1+2)*3\n .byte v\n", false, "a9090909", 0},
    {"branches", " *=$1000\n bne *-126\n bne *+129\n", false, "d080d07f", 0},
    {"branch_wraps", " *=$fff0\n bne $0010\n", false, "d01e", 0},
    {"strings_as_values", " *=$1000\n .word \"ab\"\n .byte \"\",\";\",\"\\\"\n", false, "6162003b5c", 0},
    {"case_of_names", " *=$1000\nAb = 1\nab = 2\n .byte Ab,ab\n", false, "0102", 0},
    {"constant_used_early", " *=$1000\n .byte v\nv = 3\n", false, "03", 0},
    {"colon_assignment", " *=$1000\nv: = 1\n .byte v\n", false, "01", 0},
    {"var", " *=$1000\nv .var 1\n .byte v\nv .var v+1\n .byte v\n", false, "0102", 0},
    {"labels_on_blocks", " *=$1000\nl .rept 2\n nop\n .next\n .word l\n", false, "eaea0010", 0},
    {"label_on_endif", " *=$1000\n .if 0\n .else\nl .endif\n .word l\n", false, "0010", 0},
    {"rept", " *=$1000\n .rept 3\n nop\n .next\n .rept 0\n brk\n .endrept\n", false, "eaeaea", 0},
    {"for", " *=$1000\n .for i = 0 , 3-i , i = i + 1\n .byte i\n .next\n .byte i\n", false, "00010203", 0},
    {"if_skips_text", " *=$1000\n .if 0\n .bogus\n lda (\n .else\n .byte 2\n .endif\n .ifpl $8000\n .byte 3\n .elsif 1\n .byte 4\n .endif\n", false, "0204", 0},
    {"ifeq_ifne_ifmi", " *=$1000\n .ifeq 0\n .byte 1\n .endif\n .ifne 0\n .byte 2\n .endif\n .ifmi $8000\n .byte 3\n .endif\n", false, "0103", 0},
    {"macro_text_parameters", " *=$1000\nm .macro\n lda #2*\\1\n .byte 1\\1\n .endm\n #m 1+2\n", false, "a9040d", 0},
    {"macro_pastes", " *=$1000\nm .macro\n \\3 #1\n .text \"\\1\"\n .text \"@1\"\n .endm\n #m 3,2,ldx\n", false, "a2015c3133", 0},
    {"macro_calls", " *=$1000\nm .macro\n nop\n .endm\n #m\n # m\n#m\nlab #m\n .word lab\n", false, "eaeaeaea0310", 0},
    {"macro_reference_only_quoted", "m .macro\n .text \"\\2\"\n .byte \\1\n .endm\n *=$1000\n #m 3,4\n #m 5\n", false, "5c32035c3205", 0},
    {"macro_reference_in_comment", "m .macro\n .byte 1 ; \\2\n .endm\n *=$1000\n #m 3,4\n #m 3\n", false, "0101", 0},
    {"macro_before_definition", " *=$1000\n #m 1\nm .macro\n .byte \\1\n .endm\n", false, "01", 0},
    {"macro_index_argument", " *=$1000\nm .macro\n lda \\1,\\2\n .endm\n #m $12,x\n", false, "b512", 0},
    {"macro_local_labels", " *=$1000\nm .macro\nl nop\n jmp l\n .endm\nl nop\n #m\n #m\n jmp l\n", false, "eaea4c0110ea4c05104c0010", 0},
    {"lbl_goto_in_macro", " *=$1000\nm .macro\nn .var \\1\nl .lbl\n .byte n\nn .var n-1\n .if n\n .goto l\n .endif\n .endm\n #m 3\n #m 2\n", false, "0302010201", 0},
    {"origin_backwards", " *=$1004\n .byte 1\n *=$1000\n .byte 2\n", false, "0200000001", 0},
    {"reserve", " *=$1000\n .byte 1\n *=*+2\n .byte 2\n", false, "01000002", 0},
    {"text_directives", " *=$1000\n .text \"ab\",$0041,\"c\"\n .null \"x\"\n .ptext \"ab\"\n .shift \"ab\"\n .fill 3,$0041\n .align 4,$ea\n .rta $1234\n .char $80\n .addr 1\n", false, "6162410063780002616261e2410041ea3312800100", 0},
    {"text_widths", " *=$1000\nl .text 1\n .text l, $041, %000000001, <$1234, $0001+0\n", false, "010010410001003401", 0},
    {"fill_and_align_reserve", " *=$1001\n .byte 1\n .align 4\n .fill 2\n .byte 2\n", false, "010000000002", 0},
    {"petscii_graphics", " *=$1000\n .text \"─♠£π↑←▒🭰K\"\n", true, "c0c15cff5e5fa6d4cb", 0},
    {"petscii", " *=$1000\n .text \"aA@[]1 \"\n lda #\"a\"\n .byte \"Z\"\n .word \"ab\"\n", true, "41c1405b5d3120a941da4142", 0},
    {"undocumented_names", " *=$1000\n lds $1234,y\n ahx $12,y\n alr #1\n axs #1\n dcm $12\n ins $12\n isc $12\n las $1234,y\n tas $1234,y\n xaa #1\n lax #1\n jam\n lae $1234,y\n lxa #1\n", false, "bb34129f12004b01cb01c712e712e712bb34129b34128b01ab0102bb3412ab01", 0},
    {"lowest_opcode_wins", " *=$1000\n nop\n nop #1\n nop $12\n nop $12,x\n nop $1234,x\n anc #1\n sbc #1\n", false, "ea8001041214121c34120b01e901", 0},
    {"rept_count_forward_nested", "k2 = k1 - 35/15\n        .rept k2\n        .rept k2\n        .byte 1\n        .next\n        .next\nk1 = 38\n", false, "", 0},
    {"rept_count_forward", " *=$1000\nk = u+1\n .rept k\n nop\n .next\nl nop\n lda l\nu = 2\n", false, "eaeaeaeaad0310", 0},
    {"forward_with_var", " *=$1000\nv .var 1\n lda fwd+v\nv .var 2\nfwd = $2000\n", false, "ad0120", 0},
    {"forward_zero_page_in_loop", " *=$1000\n .rept 2\n lda fwd\n .next\n jsr sub\nsub rts\nfwd = $12\n", false, "a512a51220071060", 0},
    {"cr_line_ends", " *=$1000\r .byte 1\r\n .byte 2\r .byte 3\n", false, "010203", 0},
    {"tabs_and_comments", "\t*=$1000\n\t.byte\t1\t;x\n\tlda\t#2 ; c\n .text \"a;b\" ;c\n", false, "01a902613b62", 0},
    {"e_general_syntax", "lab::\n", false, nullptr, 1},
    {"e_digit_first", "1ab nop\n", false, nullptr, 1},
    {"e_duplicate", "v = 1\nv = 1\n", false, nullptr, 2},
    {"e_var_before", " .byte v\nv .var 3\n", false, nullptr, 1},
    {"e_var_label", " .var 5\n", false, nullptr, 1},
    {"e_force_no_mode", " *=$1000\n stx !$12,y\n", false, nullptr, 2},
    {"e_force_branch", " *=$1000\n bne !*\n", false, nullptr, 2},
    {"e_byte_index", " *=$1000\n lda <$12ff+1,x\n", false, nullptr, 2},
    {"e_immediate_index", " *=$1000\n lda #$12,x\n", false, nullptr, 2},
    {"e_not_zero_page", " *=$1000\n lda ($1234),y\n", false, nullptr, 2},
    {"e_indirect_expression", " *=$1000\n lda (1+2)*3\n", false, nullptr, 2},
    {"e_no_indirect", " *=$1000\n lda (1+2)\n", false, nullptr, 2},
    {"e_branch_far", " *=$1000\n bne *+130\n", false, nullptr, 2},
    {"e_branch_far_forward", " *=$1000\n bne there\n .fill 128\nthere rts\n", false, nullptr, 2},
    {"e_three_chars", " *=$1000\n .word \"abc\"\n", false, nullptr, 2},
    {"e_byte_string", " *=$1000\n .byte \"ab\"\n", false, nullptr, 2},
    {"e_division", " *=$1000\n .byte 1/0\n", false, nullptr, 2},
    {"e_byte_range", " *=$1000\n .byte 256\n", false, nullptr, 2},
    {"e_word_literal", " *=$1000\n .word $10000\n", false, nullptr, 2},
    {"e_no_items", " *=$1000\n .byte\n", false, nullptr, 2},
    {"e_operator", " *=$1000\n .byte 1^2\n", false, nullptr, 2},
    {"e_unary_inside", " *=$1000\n .byte 1+<2\n", false, nullptr, 2},
    {"e_minus", " *=$1000\n .byte -1\n", false, nullptr, 2},
    {"e_comparison", " *=$1000\n .if i=1\n .endif\n", false, nullptr, 2},
    {"e_undefined", " *=$1000\n lda far\n", false, nullptr, 2},
    {"e_label_twice", " *=$1000\nl nop\nl nop\n", false, nullptr, 3},
    {"e_second_else", " *=$1000\n .if 1\n .else\n .else\n .endif\n", false, nullptr, 4},
    {"e_open_if", " *=$1000\n .if 1\n nop\n", false, nullptr, 2},
    {"e_stray_endif", " *=$1000\n .endif\n", false, nullptr, 2},
    {"e_label_in_rept", " *=$1000\n .rept 2\nl nop\n .next\n", false, nullptr, 3},
    {"e_macro_label", " *=$1000\n .macro\n .endm\n", false, nullptr, 2},
    {"e_macro_twice", " *=$1000\nm .macro\n .endm\nm .macro\n .endm\n", false, nullptr, 4},
    {"e_macro_argument_missing", " *=$1000\nm .macro\n .byte \\1,\\2\n .endm\n #m 1\n", false, nullptr, 5},
    {"e_macro_argument_missing_at_quoted", "m .macro\n .text \"@2\"\n .byte \\1\n .endm\n *=$1000\n #m 3\n", false, nullptr, 6},
    {"e_macro_argument_missing_at_comment", "m .macro\n .byte 1 ; @2\n .endm\n *=$1000\n #m 3\n", false, nullptr, 5},
    {"e_macro_recursion", " *=$1000\nm .macro\n #m\n .endm\n #m\n", false, nullptr, 3},
    {"e_unstable_v", " *=$1000\n lda v\ne nop\nv = $1102-e\n", false, nullptr, 4},
    {"e_unstable_e", " *=$1000\n bne e\n .rept v\n nop\n .next\ne nop\nv = e-$1000\n", false, nullptr, 6},
    {"e_defined_from_each_other", " * = $1000\na1 = a2\na2 = a1\n .byte a1\n", false, nullptr, 2},
    {"e_defined_from_undefined", " * = $1000\n .byte a1\na1 = a2+1\n", false, nullptr, 3},
    {"e_unstable_label", " *=$1000\nl lda v\ne nop\nv = $1102-e\n", false, nullptr, 2},
    {"e_unstable_label_after_use", " *=$1000\n jmp e\nl lda v\ne nop\nv = $1105-e\n", false, nullptr, 3},
    {"e_unstable_label_on_fill", " *=$1000\nl .fill v\ne nop\nv = $1102-e\n", false, nullptr, 2},
    {"e_unstable_alone_label", " *=$1000\nl\n lda v\ne nop\nv = $1102-e\n", false, nullptr, 5},
    {"e_end_in_if", " *=$1000\n .if 1\n .end\n .endif\n", false, nullptr, 2},
    {"e_shift_empty", " *=$1000\n .shift \"\"\n", false, nullptr, 2},
    {"e_null_zero", " *=$1000\n .null \"a\",0\n", false, nullptr, 2},
    {"e_align_zero", " *=$1000\n .align 0\n", false, nullptr, 2},
    {"e_char_range", " *=$1000\n .char 128\n", false, nullptr, 2},
    {"e_petscii", " *=$1000\n .text \"\\\\\"\n", true, nullptr, 2},
    {"block_hides", " *=$1000\n .block\nl nop\n .bend\n .block\nl nop\n jmp l\n .bend\n", false, "eaea4c0110", 0},
    {"block_sees_outer_later", " *=$1000\n .block\n jmp l\n .bend\nl nop\n", false, "4c0310ea", 0},
    {"block_inner_hides_outer", " *=$1000\ng nop\n .block\ng nop\n jmp g\n .bend\n jmp g\n", false, "eaea4c01104c0010", 0},
    {"block_label", " *=$1000\n nop\nb .block\n nop\n .endblock\n .word b\n", false, "eaea0110", 0},
    {"block_constants", " *=$1000\n .block\nv = 3\n .byte v\n .bend\nv = 4\n .byte v\n", false, "0304", 0},
    {"block_nested", " *=$1000\n .block\nl nop\n .block\n jmp l\nl nop\n .bend\n jmp l\n .bend\n", false, "ea4c0410ea4c0010", 0},
    {"block_in_macro", " *=$1000\nm .macro\n .block\nl nop\n bne l\n .bend\n .endm\n #m\n #m\n", false, "ead0fdead0fd", 0},
    {"block_in_rept", " *=$1000\n .rept 2\n .block\nl nop\n bne l\n .bend\n .next\n", false, "ead0fdead0fd", 0},
    {"segment_labels_are_the_callers", " *=$1000\ns .segment\nl nop\n .endm\n #s\n jmp l\n", false, "ea4c0010", 0},
    {"indented_labels", " *=$1000\n lab nop\n jmp lab\n b .block\n l nop\n bne l\n .bend\n", false, "ea4c0010ead0fd", 0},
    {"origin_label", " *= $1000\nbuf *= *+4\n .word buf\n", false, "0010", 0},
    {"macro_extra_arguments", " *=$1000\nm .macro\n .byte \\1\n .endm\n #m 1,2,3\n", false, "01", 0},
    {"fill_count_wraps", "        *= $1100\n        .fill bb-aa+$ffff\naa       .byte 1,2,3\nbb       rts\n", false, "01020360", 0},
    {"e_block_local", " *=$1000\n .block\nl nop\n .bend\n jmp l\n", false, nullptr, 5},
    {"e_block_open", " *=$1000\n .block\n nop\n", false, nullptr, 2},
    {"e_block_stray_end", " *=$1000\n nop\n .bend\n", false, nullptr, 3},
    {"e_block_member", " *=$1000\nb .block\nl nop\n .bend\n jmp b.l\n", false, nullptr, 5},
    {"e_indented_misspelt", " *=$1000\n lad #1\n", false, nullptr, 2},
};
// clang-format on

std::string hex_of(const std::string& bytes) {
  std::string out;
  char digits[3];
  for (const char b : bytes) {
    // The cast keeps the value within 0 to 255. Where char is signed, $A9 would otherwise widen to
    // a negative number, print as ffffffa9 and be cut to "ff" by the buffer, which has room for
    // two digits and the terminator.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(b));
    out += digits;
  }
  return out;
}

// What a test compares, copied out of the assembler's state so that it outlives the AsmState local
// to assemble.
struct Outcome {
  int result = 0;
  std::string bytes;
  std::string diags;
  int firstErrorLine = 0;
};

// Runs one source in a fresh AsmState, so that no symbol, option or diagnostic of one row can
// reach the next. The text goes in under the name "t.s", which is why the expected diagnostics
// start with it.
Outcome assemble(const std::string& source, bool petscii = false) {
  AsmState state;
  state.options.petscii = petscii;
  Outcome out;
  out.result = asm_assembletext(state, "t.s", source);
  std::string raw;
  unsigned load = 0;
  // Fetched after a failed assembly too, so the bytes mean something only beside a result of 0.
  // The load address is taken because the call delivers it; no test here compares it.
  asm_rawbytes(state, &raw, &load);
  out.bytes = hex_of(raw);
  for (const AsmDiag& diag : state.diags) {
    // Formatted while the state still exists, because the file name and any macro notes are put
    // together from it and the diagnostic.
    out.diags += asm_formatdiag(state, diag);
    // Warnings are passed over, and 0 can stand for "none yet" because lines count from 1. The
    // first error is the first in the order reported, which need not be the lowest line.
    if (!diag.warning && out.firstErrorLine == 0) out.firstErrorLine = diag.loc.line;
  }
  return out;
}

TEST(AsmDialect, AgreesWithTheReference) {
  for (const Case& c : kReferenceCases) {
    // Names the row in a failure message. The checks below are EXPECT and not ASSERT, so one bad
    // row does not hide the rows after it.
    SCOPED_TRACE(c.name);
    const Outcome out = assemble(c.source, c.petscii);
    // Only a null pointer asks for an error; an empty string asks for success without output. Row
    // rept_count_forward_nested needs that difference: operators apply from left to right, so
    // 38-35/15 is 3/15, which is 0, and the nested loops run no round.
    if (c.bytes != nullptr) {
      EXPECT_EQ(out.result, 0) << out.diags;
      EXPECT_EQ(out.bytes, c.bytes);
    } else {
      EXPECT_EQ(out.result, -1);
      // The text of the message is left open here, as these rows fix only where an error falls;
      // the tables below compare wording and column as well.
      EXPECT_EQ(out.firstErrorLine, c.errorLine) << out.diags;
    }
  }
}

// Where the reference silently assembles something else, loops for ever or
// overwrites, the assembler stops with an error at the line.
struct FaultCase {
  const char* name;
  const char* source;
  // Includes the line end and a column counted from 1, which may lie one past the text: " .byte
  // 1,2," has 11 characters, and the item missing after the last comma is reported at column 12.
  const char* firstError;  // the whole first diagnostic line
};

// clang-format off
const FaultCase kFaults[] = {
  {"overlap",           " *=$1000\n .byte 1,2,3\n *=$1001\n .byte 9\n",     "t.s:4:2: error: overlap at $1001\n"},
  {"past_ffff",         " *=$fffe\n .byte 1,2,3\n",                        "t.s:2:2: error: code past $FFFF\n"},
  {"rept_past_ffff",    " *=$fffe\n .rept 3-*\n nop\n .next\n",            "t.s:3:2: error: code past $FFFF\n"},
  {"register_name",     "a = 5\n asl a\n",                                 "t.s:1:1: error: 'a' is a register name\n"},
  {"space_in_index",    " lda ($12, x)\n",                                 "t.s:1:11: error: ',x)' expected\n"},
  {"prefix_only",       " lda #$\n",                                       "t.s:1:7: error: digits expected after the prefix\n"},
  {"underscore_digit",  " .word $1_0\n",                                   "t.s:1:10: error: '_' is not a digit\n"},
  {"underscore_name",   "_x nop\n",                                        "t.s:1:1: error: names may not start with '_'\n"},
  {"anonymous_label",   "- nop\n",                                         "t.s:1:1: error: anonymous labels do not exist in this dialect\n"},
  {"macro_without_hash","m .macro\n .endm\n m\n",                           "t.s:3:2: error: 'm' is a macro, called as '#m'\n"},
  {"label_is_macro",    "m .macro\n .endm\nm nop\n",                         "t.s:3:1: error: duplicate definition 'm'\n"},
  {"trailing_comma",    " .byte 1,2,\n",                                   "t.s:1:12: error: an expression is expected\n"},
  {"long",              " .long 1\n",                                      "t.s:1:2: error: values above 16 bits are not part of this dialect\n"},
  {"offs",              " .offs 1\n",                                      "t.s:1:2: error: '.offs' is not part of this dialect\n"},
  {"unknown_directive", " .screen 1\n",                                    "t.s:1:2: error: unknown directive '.screen'\n"},
  {"large_literal",     " .word $10000+1\n",                               "t.s:1:8: error: too large for a 16 bit unsigned integer '$10000'\n"},
  {"endless_goto",      " *=$1000\nl .lbl\n .goto l\n",                    "t.s:3:2: error: more than 65536 iterations\n"},
  {"endless_for",       " .for i=0,1,i=i+1\n .next\n",                     "t.s:1:1: error: more than 65536 iterations\n"},
  {"nested_empty_loops", " .rept 65535\n .rept 65535\n .next\n .next\n",   "t.s:2:1: error: too many lines assembled in one pass\n"},
  {"duplicate_lbl",     "l .lbl\nl .lbl\n",                                "t.s:2:1: error: duplicate definition 'l'\n"},
  {"mnemonic_label",    "nop = 3\n",                                       "t.s:1:5: error: an expression is expected\n"},
  {"pseudo_instruction","  shl\n",                                         "t.s:1:3: error: 'shl' is not a mnemonic\n"},
};
// clang-format on

// The source fails, and its first diagnostic is the line `first`.
void expect_first_error(const std::string& source, const char* first) {
  // Later diagnostics are ignored, because one fault may well cause others; they are printed only
  // if the check fails.
  const Outcome out = assemble(source);
  EXPECT_EQ(out.result, -1);
  // Takes the text up to and including the first line end. With no diagnostics at all, find gives
  // npos, adding 1 wraps that to 0, and the comparison fails against an empty string without an
  // exception.
  EXPECT_EQ(out.diags.substr(0, out.diags.find('\n') + 1), first) << out.diags;
}

TEST(AsmDialect, FaultsOfTheReferenceAreErrors) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    expect_first_error(c.source, c.firstError);
  }
}

// The excess of a branch too far, as the reference counts it: a faulty
// instruction or byte list before the target still takes its bytes.
struct BranchCase {
  // The branch at $1000 takes two bytes and its distance counts from $1002. With nothing in
  // between, the target is 200 bytes on, and 200 less the reach of 127 is the +73 of the first
  // row. Whatever the extra line takes is added to that.
  const char* name;
  // A faulty line, and the bytes it is counted with: two for a zero page or immediate operand out
  // of range (+75), three for the undefined name (+76), four for the list of four values (+77),
  // and none for stx $1234,x, which has no such mode (+73). Null leaves the line out.
  const char* between;  // the line between the branch and its .fill 200
  const char* message;  // the reference's first error
};

// clang-format off
const BranchCase kBranchCases[] = {
  {"nothing",          nullptr,           "t.s:2:6: error: branch too far by +73 bytes\n"},
  {"far_branch",       " bne *+300",      "t.s:2:6: error: branch too far by +75 bytes\n"},
  {"not_zero_page",    " lda ($1234),y",  "t.s:2:6: error: branch too far by +75 bytes\n"},
  {"not_zero_page_x",  " lda ($1234,x)",  "t.s:2:6: error: branch too far by +75 bytes\n"},
  {"zero_page_only",   " stx $1234,y",    "t.s:2:6: error: branch too far by +75 bytes\n"},
  {"immediate",        " lda #256",       "t.s:2:6: error: branch too far by +75 bytes\n"},
  {"no_mode",          " stx $1234,x",    "t.s:2:6: error: branch too far by +73 bytes\n"},
  {"bytes",            " .byte 1,256,300,4", "t.s:2:6: error: branch too far by +77 bytes\n"},
  {"undefined",        " lda far",        "t.s:2:6: error: branch too far by +76 bytes\n"},
};
// clang-format on

TEST(AsmDialect, CountsABranchsExcessAsTheReferenceDoes) {
  for (const BranchCase& c : kBranchCases) {
    SCOPED_TRACE(c.name);
    std::string source = " *=$1000\n bne t\n";
    if (c.between != nullptr) source += std::string(c.between) + "\n";
    // A .fill without a value only moves the program counter, so the distance grows by 200 while
    // nothing is written.
    source += " .fill 200\nt rts\n";
    // That the branch is named first matters here: the errors of the line in between must come
    // after it.
    expect_first_error(source, c.message);
  }
}

TEST(AsmDialect, ReadsMnemonicsDirectivesAndRegistersInAnyCase) {
  // Mixed case is in here on purpose, in Lda, .Rept and Nop, along with the register names A and X
  // in capitals.
  const Outcome upper =
      assemble(" *=$1000\n LDA #1\n .BYTE 2\n ASL A\n Lda $12,X\n .Rept 1\n Nop\n .NEXT\n");
  const Outcome lower =
      assemble(" *=$1000\n lda #1\n .byte 2\n asl a\n lda $12,x\n .rept 1\n nop\n .next\n");
  EXPECT_EQ(upper.result, 0) << upper.diags;
  EXPECT_EQ(upper.bytes, lower.bytes);
  // Comparing the two runs with each other would also pass if both went wrong in the same way, so
  // the bytes are fixed too: a901 for the load, 02 for the data, 0a for the shift, b512 for the
  // indexed load and ea for one round of the loop.
  EXPECT_EQ(upper.bytes, "a901020ab512ea");
}

TEST(AsmDialect, ResolvesLongChainsOfForwardDefinitions) {
  std::string source = " *=$1000\n lda v1\n";
  for (int i = 1; i < 30; ++i)
    source += "v" + std::to_string(i) + " = v" + std::to_string(i + 1) + "\n";
  source += "v30 = 1\n";
  const Outcome out = assemble(source);
  EXPECT_EQ(out.result, 0) << out.diags;
  // The value 1 lies in the zero page, so the load must also end up in its two-byte form; ad0100
  // would show that the chain was resolved but the size was not.
  EXPECT_EQ(out.bytes, "a501");
}

TEST(AsmDialect, WarnsOfTheIndirectJumpAcrossAPage) {
  const Outcome out = assemble(" *=$1000\n jmp ($12ff)\n");
  EXPECT_EQ(out.result, 0);
  // A warning changes neither the result nor the output: the pointer is stored as written, low
  // byte first.
  EXPECT_EQ(out.bytes, "6cff12");
  // The 6502 does not carry into the high byte when it reads such a pointer, so with $12FF it
  // takes the target's high byte from $1200 and not from $1300. Column 6 is the opening
  // parenthesis.
  EXPECT_EQ(out.diags, "t.s:2:6: warning: possible jmp ($xxff) bug\n");
}

TEST(AsmDialect, WarnsOfAForwardIndirectJumpAcrossAPageOnce) {
  const Outcome out = assemble(" *=$1000\n jmp (vec)\n jsr sub\nsub rts\nvec = $12ff\n");
  EXPECT_EQ(out.result, 0);
  // The jump takes three bytes and the call three more, which puts sub at $1006, hence 200610.
  EXPECT_EQ(out.bytes, "6cff1220061060");
  EXPECT_EQ(out.diags, "t.s:2:6: warning: possible jmp ($xxff) bug\n");
}

// Every diagnostic of a source, whole: warnings the reference gives too,
// errors that name their cause once.
struct DiagnosticCase {
  const char* name;
  const char* source;
  // 0 for rows that warn at most, -1 once there is an error; a warning must not fail the assembly.
  int result;
  // Everything reported, in order, so that an empty string demands silence. In
  // overlap_is_one_error the first list fills $1000 to $1003; from $1001 on, .word covers two of
  // those bytes and .byte one more. Each line gives one error for its run, $1001-$1002 and then
  // $1003, and not one for each byte.
  const char* diags;
};

// clang-format off
const DiagnosticCase kDiagnostics[] = {
  {"indented_unused_label", " *=$1000\n lab nop\n l nop\n xyz\n ab1 nop\n",   0,
   "t.s:2:2: warning: label not on left side\nt.s:4:2: warning: label not on left side\n"},
  {"indented_used_label",   " *=$1000\n lab nop\n jmp lab\n lab2 .byte 1\n", 0, ""},
  {"indented_on_directive", " *=$1000\n lab .byte 1\n var = 3\n",            0, ""},
  {"misspelt_mnemonic",     " *=$1000\n lad #1\n",                            -1,
   "t.s:2:2: error: 'lad' is not a mnemonic\n"},
  {"extra_arguments",       "m .macro\n .byte \\1\n .endm\n #m 1,2,3\n",     0,
   "t.s:4:3: warning: macro 'm' takes 1 argument; 2 more ignored\n"},
  {"overlap_is_one_error",  " *=$1000\n .byte 1,2,3,4\n *=$1001\n .word 9\n .byte 7\n", -1,
   "t.s:4:2: error: overlap at $1001-$1002\nt.s:5:2: error: overlap at $1003\n"},
  {"error_in_macro_names_the_call", "m .macro\n .byte 256\n .endm\n nop\n #m\n", -1,
   "t.s:2:8: error: too large for a byte: 256\nnote: in macro 'm' called at t.s:5:3\n"},
  {"repeated_error_counted", " .rept 3\n .byte 256\n .next\n",              -1,
   "t.s:2:8: error: too large for a byte: 256 (3 times)\n"},
  {"line_in_error_defines_its_label", " *=$1000\nl .byt 1\n jmp l\n",        -1,
   "t.s:2:3: error: unknown directive '.byt'\n"},
  {"register_label_keeps_its_line", "        *= $1100\n        .fill b-a+$ffff\na       .byte 1,2,3\nb       rts\n", -1,
   "t.s:3:1: error: 'a' is a register name\n"},
  {"register_label_defined", "a .byte 1\n .word a\n",                          -1,
   "t.s:1:1: error: 'a' is a register name\n"},
};
// clang-format on

TEST(AsmDialect, DiagnosticsNameTheirCauseOnce) {
  for (const DiagnosticCase& c : kDiagnostics) {
    SCOPED_TRACE(c.name);
    const Outcome out = assemble(c.source);
    EXPECT_EQ(out.result, c.result);
    // An exact match, so an additional message that merely follows from the first one fails the
    // row as well.
    EXPECT_EQ(out.diags, c.diags);
  }
}

TEST(AsmDialect, StopsReportingAfterAHundredErrors) {
  std::string source;
  // Each line has its own place and its own value, from 256 to 405. Equal errors at one place
  // would be merged into a single counted one and would never reach the limit.
  for (int i = 0; i < 150; ++i) source += " .byte " + std::to_string(256 + i) + "\n";
  const Outcome out = assemble(source);
  EXPECT_EQ(out.result, -1);
  // The closing line carries no place, so the last "t.s:" begins the last error that was kept.
  const std::size_t last = out.diags.rfind("t.s:");
  EXPECT_EQ(out.diags.substr(last, out.diags.find('\n', last) + 1 - last),
            "t.s:100:8: error: too large for a byte: 355\n");
  // Compares all that is left after that error, so nothing of the other 50 lines may follow the
  // closing line.
  EXPECT_EQ(out.diags.substr(out.diags.find('\n', last) + 1),
            "redod-asm: 100 errors; the assembly stops reporting here\n");
  // A value that never settles is still reported, in place of them all.
  const Outcome unstable = assemble(source + " *=$1000\n lda v\ne nop\nv = $1102-e\n");
  EXPECT_EQ(unstable.result, -1);
  EXPECT_EQ(unstable.diags, "t.s:154:1: error: can't calculate stable value 'v'\n");
}

// Sources nested deeper than the assembler goes: an error, not a crash.
struct NestingCase {
  const char* name;
  // A std::string, as the sources are built at run time by repeated; the table is therefore local
  // to its test, unlike the constant ones above.
  std::string source;
  const char* firstError;
};

std::string repeated(const char* text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(AsmDialect, BoundsEveryNesting) {
  const NestingCase cases[] = {
      {"if", repeated(" .if 1\n", 21000) + " nop\n" + repeated(" .endif\n", 21000),
       "t.s:1001:1: error: blocks, macro calls and files nested more than 1000 deep\n"},
      {"rept", repeated(" .rept 1\n", 50000) + repeated(" .next\n", 50000),
       "t.s:1001:1: error: blocks, macro calls and files nested more than 1000 deep\n"},
      {"for", repeated(" .for i=0,1,i=0\n", 50000),
       "t.s:1001:1: error: blocks, macro calls and files nested more than 1000 deep\n"},
      {"block", repeated(" .block\n", 50000),
       "t.s:1001:1: error: blocks, macro calls and files nested more than 1000 deep\n"},
      {"parentheses", " lda #" + repeated("(", 24000) + "1" + repeated(")", 24000) + "\n",
       "t.s:1:263: error: parentheses nested more than 256 deep\n"},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reaching this check at all is part of the test: the depths go far beyond the limits, so that
    // recursion without a bound would be likely to exhaust the stack.
    expect_first_error(c.source, c.firstError);
  }
}

TEST(AsmDialect, TwoAssembliesSideBySide) {
  AsmState a;
  AsmState b;
  // ASSERT ends the test on failure, since the labels compared below mean nothing after a failed
  // assembly.
  ASSERT_EQ(asm_assembletext(a, "a.s", " *=$1000\nl nop\n jmp l\n"), 0);
  ASSERT_EQ(asm_assembletext(b, "b.s", " *=$2000\nl brk\n jmp l\n"), 0);
  // Read only after b has been assembled. Were symbols kept outside the AsmState, the label l of
  // the second source, at $2000, would show up here in place of $1000.
  EXPECT_EQ(asm_labelfile(a), "al C:1000 .l\n");
  EXPECT_EQ(asm_labelfile(b), "al C:2000 .l\n");
}

}  // namespace
