; A c64 program that needs the interrupt sources: CIA 1's timer A raises
; IRQ every 1000 cycles, and its handler prints "t" each time; after three
; ticks the main loop waits for raster line $80 and ends with status 3
; through the debug port.
        *= $1000
        sei
        lda #<irq
        sta $fffe
        lda #>irq
        sta $ffff
        lda #$7f
        sta $dc0d       ; no source may interrupt
        lda #<1000
        sta $dc04
        lda #>1000
        sta $dc05
        lda #$81
        sta $dc0d       ; timer A may
        lda #$11
        sta $dc0e       ; force load, start, continuous
        cli
wait    lda count
        cmp #3
        bne wait
        sei
        lda #13
        jsr $ffd2
line    lda $d012
        cmp #$80
        bne line
        lda #3
        sta $d7ff
irq     pha
        lda $dc0d       ; read to acknowledge
        inc count
        lda #$54
        jsr $ffd2
        pla
        rti
count   .byte 0
