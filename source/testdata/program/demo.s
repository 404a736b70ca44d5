; A c64 program with a BASIC start line: clears the screen through a
; zero-page pointer, prints a greeting through the KERNAL and flashes the
; border.
        .export start
chrout  = $ffd2
border  = $d020
screen  = $0400
ptr     = $fb

        .segment "CODE"
start:  lda #<screen
        sta ptr
        lda #>screen
        sta ptr+1
        ldx #4
        ldy #0
        lda #$20
clear:  sta (ptr),y
        iny
        bne clear
        inc ptr+1
        dex
        bne clear
        ldx #0
print:  lda message,x
        beq flash
        jsr chrout
        inx
        bne print
flash:  ldx #16
@next:  stx border
        dex
        bpl @next
        rts

        .segment "RODATA"
message: .byte "HELLO", 13, 0
