; Prints through CHROUT and ends with an RTS from its entry, status 5. The
; text mixes the c64's own letter codes with ASCII bytes, control codes and
; graphics.
        *= $0801
        .word basend, 10
        .byte $9e
        .text "2061"
        .byte 0
basend  .word 0

chrout  = $ffd2

        *= $080d
start   ldx #0
next    lda message,x
        beq done
        jsr chrout
        inx
        bne next
done    lda #5
        rts

message .byte $93, $0e, $05
        .byte $c8, $45, $4c, $4c, $4f, $2c, $20
        .text "c64 World!"
        .byte $0d
        .byte $5c, $5e, $5f, $a6, $12, $31, $32, $33, $92, $0d
        .byte 0
