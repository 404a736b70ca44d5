; The counter peripheral, in a binary linked (counters.cfg) with its C stack
; below $FFC0: two latches 220 cycles apart (the instructions between them
; and the second store), the cycle counter read after each; the difference
; (2 bytes) and whether the wall clock in nanoseconds reads past 2^48 (1
; byte) are written out with a line end.
        .import _write, pushax
        .export _main

LATCH  = $FFC0
SELECT = $FFC1
VALUE  = $FFC2

_main:
        lda #0
        sta SELECT
        sta LATCH
        ldx #7
:       lda VALUE,x
        sta first,x
        dex
        bpl :-
        ldx #20           ; 2
:       dex               ; 20 x 2
        bne :-            ; 19 x 3 + 2
        nop
        sta LATCH
        ; the difference of the two cycle counts
        sec
        lda VALUE
        sbc first
        sta result
        lda VALUE+1
        sbc first+1
        sta result+1
        ; the wall clock, after and before
        lda #$80
        sta SELECT
        lda VALUE+7
        ora VALUE+6
        beq :+
        inc result+2
:       lda #1
        ldx #0
        jsr pushax
        lda #<result
        ldx #>result
        jsr pushax
        lda #4
        ldx #0
        jsr _write
        lda #0
        rts

        .data
result: .byte 0, 0, 0, 10
        .bss
first:  .res 8
