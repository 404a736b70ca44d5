; A raster bar: a band of colours that follows the beam down the border and
; the background, moving up and down once a frame. Runs until a key stops it.

        .include "basic.inc"

vic     = $d000
raster  = vic+$12
border  = vic+$20
backgr  = vic+$21
ctrl1   = vic+$11
cia1    = $dc00
barlines = 16
top     = 60                    ; the bar's highest raster line
pos     = $fb                   ; the bar's raster line this frame
dir     = $fc                   ; 1 down, $ff up

; waits until the beam reaches line \1 (below 256)
waitline .macro
wait    lda raster
        cmp #\1
        bne wait
        .endm

start   sei
        lda #top
        sta pos
        lda #1
        sta dir
frame   #waitline 250
        bit ctrl1
        bmi frame               ; line 250 of the second half: wait again
        ldx #0
bar     txa
        clc
        adc pos
line    cmp raster
        bne line
        lda colours,x
        sta border
        sta backgr
        inx
        cpx #barlines
        bne bar
        lda #0
        sta border
        sta backgr
        ; move the bar; turn at the ends
        lda pos
        clc
        adc dir
        sta pos
        cmp #top
        beq turn
        cmp #top+120
        bne keys
turn    lda dir
        eor #$fe                ; 1 <-> $ff
        sta dir
keys    lda #0
        sta cia1
        lda cia1+1
        cmp #$ff
        beq frame
        cli
        rts

; the bar's colours, dark to bright and back
colours .byte 0, 11, 12, 15, 1, 15, 12, 11
        .for i = 0, 8-i, i = i+1
        .byte 6+i&7
        .next
        .fill 8, 0
