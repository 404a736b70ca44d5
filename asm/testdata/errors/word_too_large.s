        * = $1000
        .word 1
        .word $10000
