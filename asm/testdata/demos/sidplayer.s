; A SID player stub: sets up the chip and plays a short tune on voice 1 from
; the raster interrupt, one step a frame, a note every `speed` frames.

        .include "basic.inc"

sid     = $d400
freqlo  = sid
freqhi  = sid+1
pwlo    = sid+2
pwhi    = sid+3
control = sid+4
ad      = sid+5
sr      = sid+6
volume  = sid+$18
irqvec  = $0314
speed   = 6
notes   = $fb                   ; pointer to the next note
timer   = $fd

start   sei
        jsr init
        lda #<play
        sta irqvec
        lda #>play
        sta irqvec+1
        cli
        rts

; silences every register, then sets the envelope and the volume
init    ldx #$18
        lda #0
clear   sta sid,x
        dex
        bpl clear
        lda #$09
        sta ad
        lda #$a0
        sta sr
        lda #$08
        sta pwhi
        lda #$0f
        sta volume
        lda #<tune
        sta notes
        lda #>tune
        sta notes+1
        lda #1
        sta timer
        rts

play    dec timer
        bne done
        lda #speed
        sta timer
        ldy #0
        lda (notes),y
        bne note
        lda #<tune              ; the end: from the start again
        sta notes
        lda #>tune
        sta notes+1
        lda (notes),y
note    tax
        lda #$40                ; gate off, then on with the pulse wave
        sta control
        lda freqs-2,x
        sta freqlo
        lda freqs-1,x
        sta freqhi
        lda #$41
        sta control
        inc notes
        bne done
        inc notes+1
done    jmp $ea31

; note numbers index the frequency table in steps of 2 (0 ends the tune)
c4      = 2
d4      = 4
e4      = 6
f4      = 8
g4      = 10
a4      = 12
tune    .byte c4, d4, e4, f4, g4, g4, a4, a4, a4, a4, g4
        .byte f4, f4, f4, f4, e4, e4, d4, d4, d4, d4, c4, 0
; PAL frequencies of C-4 to A-4
freqs   .word $1125, $133f, $159a, $16e3, $1981, $1cd6
