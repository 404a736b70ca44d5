; a raster bar: the border colour follows the raster line
        *= $0801
        .word basend, 10
        .byte $9e
        .text "2061"
        .byte 0
basend  .word 0

border  = $d020
raster  = $d012

        *= $080d
start   sei
loop    lda raster
        cmp #$80
        bne loop
        ldx #0
bar     lda colours,x
        sta border
        ldy #8
wait    dey
        bne wait
        inx
        cpx #ncols
        bne bar
        lda #0
        sta border
        jmp loop

colours .byte 6, 14, 3, 1, 3, 14, 6
ncols   = * - colours
