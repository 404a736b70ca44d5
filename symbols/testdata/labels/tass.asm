; A c64 program with a BASIC start line, for 64tass's label file (--vice-labels).
*       = $0801
        .word (+), 2024
        .null $9e, format("%d", start)
+       .word 0
chrout  = $ffd2
start   ldx #0
loop    lda msg,x
        beq done
        jsr chrout
        inx
        bne loop
done    jsr clear
        rts
clear   .proc
        lda #$20
        ldy #0
fill    sta $0400,y
        iny
        bne fill
        rts
        .pend
msg     .null "HELLO"
