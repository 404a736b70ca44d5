        * = $1000
        lda far
        nop
        .byte 300
