// The 6510's instruction tables as data, one row per opcode byte.

#include "instruction_tables.h"

// clang-format off
constexpr AdrmodeEntry myAdrmodes[ADRMODE_COUNT] = {
/* AM_NONE        */ { 0, "",  "",  ""    },
/* AM_IMPLIED     */ { 0, "",  "",  ""    },
/* AM_ACCUMULATOR */ { 0, "",  "A", ""    },
/* AM_IMMEDIATE   */ { 8, "#", "",  ""    },
/* AM_INDIRECT    */ {16, "(", "",  ")"   },
/* AM_INDIRECT_X  */ { 8, "(", "",  ",X)" },
/* AM_INDIRECT_Y  */ { 8, "(", "",  "),Y" },
/* AM_ABSOLUTE_X  */ {16, "",  "",  ",X"  },
/* AM_ABSOLUTE_Y  */ {16, "",  "",  ",Y"  },
/* AM_ZEROPAGE_X  */ { 8, "",  "",  ",X"  },
/* AM_ZEROPAGE_Y  */ { 8, "",  "",  ",Y"  },
/* AM_ABSOLUTE    */ {16, "",  "",  ""    },
/* AM_RELATIVE    */ { 8, "",  "",  ""    },
/* AM_ZEROPAGE    */ { 8, "",  "",  ""    },
};

const PseudoOpEntry myPseudoOps[PSEUDOOP_COUNT] = {
/* 256 KIND_NONE      */ {0, ""},
/* 257 KIND_ERROR     */ {0, ""},
/* 258 KIND_COMMENT   */ {0, ""},
/* 259                */ {0, ""},
/* 260                */ {0, ""},
/* 261 KIND_BLANK     */ {0, ""},
/* 262 KIND_LABEL     */ {0, ""},
/* 263 KIND_SEPARATOR */ {0, ""},
/* 264 KIND_ORIGIN    */ {1, ""},
/* 265 KIND_ASSIGN    */ {1, ""},
/* 266 KIND_BYTE      */ {1, "BYTE"},
/* 267 KIND_WORD      */ {1, "WORD"},
/* 268 KIND_FOR       */ {1, "FOR"},
/* 269 KIND_NEXT      */ {0, "NEXT"},
/* 270 KIND_REPT      */ {1, "REPT"},
/* 271 KIND_MACRO     */ {1, "MACRO"},
/* 272 KIND_ENDM      */ {0, "ENDM"},
/* 273 KIND_IF        */ {1, "IF"},
/* 274 KIND_ENDIF     */ {0, "ENDIF"},
/* 275 KIND_GOTO      */ {1, "GOTO"},
/* 276 KIND_LBL       */ {1, "LBL"},
/* 277 KIND_VAR       */ {1, "VAR"},
};
// clang-format on

const char HexNumbers[17] = "0123456789ABCDEF";

// An opcode's length is its mode's: the opcode byte and the operand's bytes.
static_assert([] {
  for (const OpcodeEntry& entry : myOpcodes) {
    if (entry.length != 1 + myAdrmodes[entry.mode].width / 8) return false;
  }
  return true;
}());
