; Reads a line with CHRIN and prints it back, counts the bytes GETIN still
; finds, and ends by storing the count at $D7FF.
        *= $0801
        .word basend, 10
        .byte $9e
        .text "2061"
        .byte 0
basend  .word 0

chrin   = $ffcf
chrout  = $ffd2
getin   = $ffe4
exit    = $d7ff

        *= $080d
start   ldx #0
read    jsr chrin
        sta line,x
        inx
        cmp #$0d
        bne read
        ldx #0
print   lda line,x
        jsr chrout
        inx
        cmp #$0d
        bne print
        ldy #0
count   jsr getin
        beq done
        iny
        bne count
done    sty exit
        jmp done

line    .fill 80
