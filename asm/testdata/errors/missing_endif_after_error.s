        * = $1000
        .if 1
        lda nowhere
