        * = $1000
        nop
        lda ($12, x)
