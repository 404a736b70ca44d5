; A mixed loop for measuring 6510 cores (ca65 syntax): loads and stores in
; several modes, ALU, shifts, read-modify-writes, compares, branches, a
; subroutine and the stack. OUTER passes of 256 inner rounds take about
; 22,400 cycles each; OUTER = 3560 is about 80 million cycles.
;
; Built with SIM65 defined it ends in RTS (for sim65, whose start-up calls
; _main); otherwise it ends in a JMP to itself, the trap a core stops on.
; Included by cpu_shapes.s (SHAPES defined), it ends in that file's `finish`
; with the table as its result.

        .export _main

.ifndef OUTER
OUTER   = 3560
.endif

count   = $80                   ; outer passes left, 16 bits
work    = $82
ptr     = $84
table   = $3000

        .code
_main:  lda #0                  ; memory is not cleared everywhere
        sta work
        sta work+1
        tay
clear:  sta table,y
        sta table+$100,y
        iny
        bne clear
        lda #<table
        sta ptr
        lda #>table
        sta ptr+1
        lda #<OUTER
        sta count
        lda #>OUTER
        sta count+1
outer:  ldy #0
inner:  lda table,y
        clc
        adc #3
        sta table,y
        eor work
        sta work
        asl a
        rol work+1
        lda (ptr),y
        and #$7f
        ora work+1
        tax
        inc table+$100,x
        jsr sub
        pha
        pla
        cmp #$40
        bcc skip
        sbc #$20
skip:   iny
        bne inner
        lda count
        bne nodec
        dec count+1
nodec:  dec count
        lda count
        ora count+1
        bne outer
.if .defined(SHAPES)
        finish table, $200
.elseif .defined(SIM65)
        lda #0
        rts
.else
done:   jmp done
.endif

sub:    lsr work+1
        ror work
        bit work
        rts
