        * = $1000
        .rept 2
        nop
