        * = $1000
        .if 1
        nop
