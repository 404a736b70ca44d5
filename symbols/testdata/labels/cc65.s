; A c64 program with a BASIC start line, for ld65's label file (-Ln).
        .export start
chrout  = $ffd2
        .segment "CODE"
start:  ldx #0
loop:   lda msg,x
        beq done
        jsr chrout
        inx
        bne loop
done:   jsr clear
        rts
.proc clear
        lda #$20
        ldy #0
@fill:  sta $0400,y
        iny
        bne @fill
        rts
.endproc
        .segment "RODATA"
msg:    .byte "HELLO", 13, 0
