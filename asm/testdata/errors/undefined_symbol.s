        * = $1000
        nop
        lda far
