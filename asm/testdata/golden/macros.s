; macros, loops and conditionals
        *= $c000
poke    .macro
        lda #\2
        sta \1
        .endm
table   .macro
        .for i = 0, i - \1, i = i + 1
        .byte i * \2
        .next
        .endm

        #poke $d020, 0
        #poke $d021, 1
        #table 8, 3
        .rept 3
        nop
        .next
debug   = 0
        .if debug
        brk
        .elsif 1
        rts
        .endif
n       .var 4
again   .lbl
        .byte n
n       .var n - 1
        .ifne n
        .goto again
        .endif
        .word far, near
near    = $12
        lda near
        lda far
far     jmp (vector)
vector  .word start
start   = $c000
