/*
 * Builds the source by stepping through one template group and formatting the group's number into
 * its labels and references, so names differ from group to group.
 */
#include "asm_source.h"

#include <cstdio>

std::string asm_bench_source(std::size_t lines) {
  // One group; %1$zu is the group's number, %2$zu its number modulo 256.
  static const char* const kGroup[kAsmBenchGroupLines] = {
      "; group %1$zu",
      "lab%1$zu   lda #$00        ; clear the accumulator",
      "         sta $0400,x",
      "         inx",
      "         bne lab%1$zu",
      "",
      "cnt%1$zu = %2$zu",
      "         ldy cnt%1$zu",
      "         lda ($fb),y     ; indirect, indexed by y",
      "         asl",
      "; a comment line between the routines",
      "         jmp (vec%1$zu)",
      "         ror $12,x",
      "",
      "         ldx $34,y",
      "         sta ($fb,x)",
      "v%1$zu_a = lab%1$zu+3",
      "         lda $1234,y",
      "         jsr next%1$zu",
      "next%1$zu",
      "         .byte 1, 2",
      "; the pointer jumped through",
      "vec%1$zu = $fffc",
      "",
      "l%1$zu_b:",
      "v%1$zu_c = v%1$zu_a-lab%1$zu",
      "         ; an indented comment",
      "",
      "w%1$zu = cnt%1$zu*2+1",
      "; end of group %1$zu",
      "",
  };
  std::string text;
  char line[160];
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t group = i / kAsmBenchGroupLines;
    // The origin takes the place of the comment that opens group 0, so the line count stays exact.
    // With zero lines the loop never runs and the text is empty.
    if (i == 0) {
      text += "        * = $0801\n";
      continue;
    }
    // Index 32 is row 1 of group 1 and gives the line that starts with lab1. The modulo keeps cnt
    // within a byte: group 300 gets 44.
    std::snprintf(line, sizeof line, kGroup[i % kAsmBenchGroupLines], group, group % 256);
    text += line;
    text += '\n';
  }
  return text;
}
