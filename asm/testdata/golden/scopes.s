; Scopes as real sources write them: a routine's locals in a block, a
; segment that includes a file, indented labels, reserved space named on
; its origin line, extra macro arguments ignored, counts from labels ahead.
        *= $0801
        .word next, 10
        .byte $9e
        .text "2061"
        .byte 0
next    .word 0

        *= $080d
start   jsr clear
        jsr fill
        jsr shared
        jmp done

clear   .block
        ldx #0
        lda #$20
loop    sta $0400,x
        dex
        bne loop
        rts
        .bend

fill    .block
        ldx #count
loop    lda table-1,x
        sta $d800,x
        dex
        bne loop
        rts
count   = tabend-table
        .bend

poke    .macro
        lda #\1
        sta \2
        .endm

code    .segment
        .include "scopes_part.s"
        .endm

        #code
 done   #poke 1,$d020,unused
        rts

table   .byte 1,2,3,4
tabend
        .fill (buf-tabend)/2+2,$ea
vars    *= *+4
buf     .word vars
