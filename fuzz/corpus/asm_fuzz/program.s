        *= $c000
poke    .macro
        lda #\2
        sta \1,x
        .endm
        #poke $d020, 1
        .for i = 0, i - 3, i = i + 1
        .byte i, <table, >table
        .next
        .if * - $c010
        .text "ab", $0041
        .else
        .null "x"
        .endif
table   .word table, *, "ab"
        jmp (table)
        bne table
