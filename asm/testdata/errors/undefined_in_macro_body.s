        * = $1000
m       .macro
        .byte 1
        lda nowhere
        .endm
        nop
        #m
