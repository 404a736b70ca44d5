loop lda #$00 ; init
        rts
