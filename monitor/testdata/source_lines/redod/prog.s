; a program with a macro, a loop and an included file
        *= $1000
twice   .macro
        lda #\1
        sta $d020
        .endm
start   ldx #$00
loop    inx
        #twice 5
        .rept 3
        nop
        .next
        cpx #$03
        bne loop
        jsr sub
        rts
        .byte 1,2,3,4,5,6,7,8,9,10,11,12
        .include "sub.s"
